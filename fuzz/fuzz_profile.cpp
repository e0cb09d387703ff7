// Feeds arbitrary bytes to the profile-file parser and checks that a parse, a write and a
// second parse agree with each other.
#include "platform/ProfileFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    ProfileDocument doc = ProfileDocument::parse(bytes);
    for (const QString& s : doc.sections())
        for (const QString& k : doc.keys(s))
            (void)doc.value(s, k);

    doc.setValue(QStringLiteral("Fuzz"), QStringLiteral("Key"), QStringLiteral("Wert"));
    const ProfileDocument again = ProfileDocument::parse(doc.serialize());
    const auto v = again.value(QStringLiteral("fuzz"), QStringLiteral("KEY"));
    if (!v || *v != QStringLiteral("Wert"))
        std::abort();
    return 0;
}
