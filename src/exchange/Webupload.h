#pragma once

/// The upload to the supplier: asks for the date of the last upload, writes the records changed
/// since then into the export file and shows the transfer window, which sends it with the
/// measurement pictures. The cut-off moves on only when the export file arrived.
void Webupload_erstellen();
