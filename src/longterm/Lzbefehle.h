#pragma once

// The long-term family's place in the program. The registry creates its windows through the
// constructor registered here. Its Save button is the family's (Messfenster::Speichern), which
// the archive serves with Messung_speichern for both families (src/archive/Speichern.cpp; the
// long-term rows, sample period and analysis are its langzeit() branches); its settings dialog
// is frmLzOptionen, its recording LzAufnahme, its analysis LzAnalyse.
void Lzbefehle_anbinden();
