#include "platform/Druckwarteschlange.h"

#include <QFile>

#include <dlfcn.h>

#include <vector>

namespace Druckwarteschlange {

namespace {

// The two calls of the library's stable C interface that a job needs.
struct Option
{
    char* name;
    char* value;
};
using PrintFile = int (*)(const char* name, const char* filename, const char* title, int num_options,
                          Option* options);
using LastErrorString = const char* (*)();

struct Bibliothek
{
    PrintFile printFile = nullptr;
    LastErrorString lastErrorString = nullptr;
};

const Bibliothek& bibliothek()
{
    // Loaded once and kept: the printer plug-in of Qt holds the same library anyway.
    static const Bibliothek b = [] {
        Bibliothek r;
        void* h = dlopen("libcups.so.2", RTLD_NOW | RTLD_LOCAL);
        if (!h)
            return r;
        r.printFile = reinterpret_cast<PrintFile>(dlsym(h, "cupsPrintFile"));
        r.lastErrorString = reinterpret_cast<LastErrorString>(dlsym(h, "cupsLastErrorString"));
        if (!r.printFile || !r.lastErrorString)
            r = Bibliothek();
        return r;
    }();
    return b;
}

} // namespace

bool verfuegbar()
{
    return bibliothek().printFile != nullptr;
}

std::optional<Fehler> senden(const QString& drucker, const QString& pdfDatei, const QString& titel,
                             const Optionen& optionen)
{
    const Bibliothek& b = bibliothek();
    if (!b.printFile)
        return Fehler{Fehler::Grund::KeinDienst, QStringLiteral("no print service (libcups.so.2) on this system")};
    if (drucker.isEmpty())
        return Fehler{Fehler::Grund::KeinDrucker, QStringLiteral("no printer chosen")};
    // The texts stay alive through the call; the library copies what it keeps.
    Optionen texte = optionen;
    std::vector<Option> liste;
    liste.reserve(static_cast<size_t>(texte.size()));
    for (auto& [name, wert] : texte)
        liste.push_back({name.data(), wert.data()});
    const QByteArray name = drucker.toLocal8Bit();
    const QByteArray datei = QFile::encodeName(pdfDatei);
    const QByteArray titelText = titel.toUtf8();
    const int auftrag = b.printFile(name.constData(), datei.constData(), titelText.constData(),
                                    static_cast<int>(liste.size()), liste.empty() ? nullptr : liste.data());
    if (auftrag > 0)
        return std::nullopt;
    const char* grund = b.lastErrorString();
    return Fehler{Fehler::Grund::Abgelehnt,
                  grund && *grund ? QString::fromLocal8Bit(grund) : QStringLiteral("the print service refused the job")};
}

} // namespace Druckwarteschlange
