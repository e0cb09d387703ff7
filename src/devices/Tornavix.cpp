#include "devices/Tornavix.h"

#include "core/Einstellungsdatei.h"
#include "core/Globals.h"
#include "core/Log.h"
#include "core/Zahlen.h"
#include "devices/FrameParser.h"
#include "devices/MessVariablen.h"
#include "devices/Schnittstellen.h"
#include "platform/Clock.h"
#include "platform/Warten.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QLocale>
#include <QScopedValueRollback>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

int64_t jetzt()
{
    return Clock::current().ms();
}

std::span<const uint8_t> bytes(const QByteArray& b)
{
    return {reinterpret_cast<const uint8_t*>(b.constData()), static_cast<std::size_t>(b.size())};
}

/// A start-up warning with the message key `schluessel`.
Geraeteergebnis startWarnung(const char* schluessel)
{
    return Geraeteergebnis::fehlschlag({Geraetemeldung::Art::Warnung, QLatin1String(schluessel), {}, {}});
}

/// What the reply to "SP!" says: ready, a pressure fault (warning "Tornavix_Msgbox2"), or
/// nothing within `limit` ms (warning "Tornavix_Msgbox1").
Geraeteergebnis bereitschaft(const QByteArray& antwort, int limit)
{
    if (antwort.contains("PREASURE=-")) {
        Log_schreiben(QStringLiteral("Tornavix start-up: pressure fault"));
        return startWarnung("Tornavix_Msgbox2");
    }
    if (antwort.contains("READY"))
        return {};
    Log_schreiben(QStringLiteral("Tornavix start-up: no READY within %1 ms").arg(limit));
    return startWarnung("Tornavix_Msgbox1");
}

double aufDrei(double x)
{
    return std::round(x * 1000.0) / 1000.0;
}

double aufEine(double x)
{
    return std::round(x * 10.0) / 10.0;
}

/// The cycle length (ms) "CP!" sends: in respiratory-protection mode the breathing test's once one
/// was chosen, else `eigene`, and the settings' default 2400 when that is below 1 ms. A cycle of
/// 0 ms is none the drive can run, and a recording would divide its sweep by it.
int32_t Zykluslaenge(int32_t eigene)
{
    const Ablauf& ab = G().ablauf;
    if (ab.Atemschutz_aktiv) {
        const auto periode = static_cast<int32_t>(Zahlen::runden(ab.AS_Periode));
        if (periode > 0)
            return periode;
    }
    return eigene >= 1 ? eigene : 2400;
}

/// "CP!" with the cycle length (ms); `mv.tiv` becomes the length sent.
QByteArray zyklusBefehl(MessVariablen& mv)
{
    mv.tiv = Zykluslaenge(mv.tiv);
    return "CP!" + QByteArray::number(mv.tiv);
}

/// "CV!" with the stroke volume (ml): the setting's `cv` (l), in respiratory-protection mode the
/// breathing test's, and 2.5 l when neither gives one; `mv.tvtCV` (l) becomes the volume sent.
/// A fraction goes with the setting's decimal sign, or with "." where that is no ASCII character
/// (the Arabic one): the electronics read ASCII commands only.
QByteArray volumenBefehl(MessVariablen& mv, std::optional<float> cv)
{
    const Ablauf& ab = G().ablauf;
    if (cv)
        mv.tvtCV = *cv;
    if (ab.Atemschutz_aktiv)
        mv.tvtCV = ab.AS_Volumen / 1000.0f;
    if (mv.tvtCV == 0.0f)
        mv.tvtCV = 2.5f;
    QString volumen = Zahlen::singleText(mv.tvtCV * 1000.0f);
    const QString zeichen = QLocale().decimalPoint();
    if (std::any_of(zeichen.cbegin(), zeichen.cend(), [](QChar c) { return c.unicode() >= 0x80; }))
        volumen.replace(zeichen, QStringLiteral("."));
    return "CV!" + volumen.toLatin1();
}

} // namespace

Tornavix::Tornavix(MessVariablen& mv, Variante variante)
    : m_mv(mv)
    , m_variante(variante)
{
    const int zeilen = std::max<int>(10, G().cfg.Glaettung) + 1;
    m_glaettungsring.assign(static_cast<std::size_t>(zeilen), std::array<float, 6>{});
    m_abfragezeit = jetzt();
    m_letztesTelegramm = m_abfragezeit;
    m_letzteRateAnzeige = m_abfragezeit;
}

Tornavix::~Tornavix()
{
    if (Com.isOpen()) {
        Com.waitForBytesWritten(100); // a last "SB!" still goes out
        Com.close();
    }
}

Geraeteergebnis Tornavix::ComportInit()
{
    int schritte = 0;
    QString grund;
    const QString pfad = Comport_Pfad(G().cfg.Tvcomport);
    if (pfad.isEmpty()) {
        grund = QStringLiteral("invalid COM number %1").arg(G().cfg.Tvcomport);
    } else {
        Com.setPortName(pfad);
        schritte = 1;
        if (Com.isOpen())
            Com.close();
        schritte = 3; // RTS is switched on once the port is open
        QString fehler;
        if (!Seriell_einstellen(Com, G().cfg.TvSettings, &fehler)) {
            grund = fehler;
        } else {
            schritte = 4;
            if (!Com.open(QIODevice::ReadWrite)) {
                grund = Com.errorString();
            } else {
                // A pseudo-terminal (the simulator) has no modem lines: RTS cannot be set there.
                if (!Com.setRequestToSend(true)) {
                    Log_schreiben(QStringLiteral("RTS on %1 not set: %2").arg(pfad, Com.errorString()));
                    Com.clearError();
                }
                QCoreApplication::processEvents();
                return {};
            }
        }
    }
    Log_schreiben(QStringLiteral("Tornavix port %1 not opened: %2").arg(pfad, grund));
    Geraetemeldung m{Geraetemeldung::Art::Fehler, QStringLiteral("Mess_Msgbox8"), {}, {}};
    if (G().ablauf.debugModus)
        m.ersatz = QStringLiteral("%1-(Comport-Initialisierungsfehler): %2// in Zeile %3")
                       .arg(static_cast<int>(Com.error()))
                       .arg(grund)
                       .arg(schritte);
    return Geraeteergebnis::fehlschlag(std::move(m));
}

TornavixEinstellungen TornavixEinstellungen::lesen()
{
    const QString abschnitt = QStringLiteral("Tornavix");
    const auto zahl = [&](const char* key) -> std::optional<float> {
        if (const auto v = Zahlen::parse(INI_lesen(abschnitt, QLatin1String(key), {})))
            return static_cast<float>(*v);
        return std::nullopt;
    };
    TornavixEinstellungen e;
    e.t1 = zahl("t1");
    e.t2 = zahl("t2");
    e.t3 = zahl("t3");
    e.t4 = zahl("t4");
    e.t4b = zahl("t4b");
    e.t5 = zahl("t5");
    e.t5b = zahl("t5b");
    e.t6 = zahl("t6");
    e.t6b = zahl("t6b");
    e.CO = zahl("CO");
    if (const auto v = Zahlen::parse(INI_lesen(abschnitt, QStringLiteral("Sensor3"), {})))
        e.Sensor3 = static_cast<int16_t>(Zahlen::runden(*v));
    e.CV = zahl("CV");
    return e;
}

void Tornavix::scalingsUebernehmen(const TornavixEinstellungen& e)
{
    const auto setzen = [](const std::optional<float>& wert, float& ziel) {
        if (wert)
            ziel = *wert;
    };
    setzen(e.t1, m_mv.tvt1);
    setzen(e.t2, m_mv.tvt2);
    setzen(e.t3, m_mv.tvt3);
    setzen(e.t4, m_mv.tvt4);
    setzen(e.t4b, m_mv.tvt4b);
    setzen(e.t5, m_mv.tvt5);
    setzen(e.t5b, m_mv.tvt5b);
    setzen(e.t6, m_mv.tvt6);
    setzen(e.t6b, m_mv.tvt6b);
    setzen(e.CO, m_mv.tvtCO);
    if (e.Sensor3)
        m_mv.tvSensor3 = *e.Sensor3;
    auto standard = [](float& x, float wert) {
        if (x == 0.0f)
            x = wert;
    };
    standard(m_mv.tvt1, 0.03f);
    standard(m_mv.tvt2, 0.0073f);
    standard(m_mv.tvt3, 0.000080173f);
    standard(m_mv.tvt4, 1.64f);
    standard(m_mv.tvt4b, 23.0f);
    standard(m_mv.tvt5, 1.0f);
    standard(m_mv.tvt6, 1.0f);
}

void Tornavix::pausieren(int ms)
{
    Warten::mitEreignissen(ms);
}

bool Tornavix::senden(const QByteArray& befehl)
{
    if (!Com.isOpen())
        return false;
    if (Com.write(befehl + '\r') < 0)
        return false;
    Com.flush();
    return true;
}

bool Tornavix::datenWarten()
{
    if (!Com.isOpen())
        return false;
    return Com.bytesAvailable() > 0 || Com.waitForReadyRead(0);
}

QByteArray Tornavix::allesLesen()
{
    if (!Com.isOpen())
        return {};
    while (Com.waitForReadyRead(0)) {
    }
    return Com.readAll();
}

Geraeteergebnis Tornavix::TVinit()
{
    return TVinit(TornavixEinstellungen::lesen());
}

Geraeteergebnis Tornavix::TVinit(const TornavixEinstellungen& einstellungen)
{
    const auto fortschritt = [this](Anlauffortschritt f) {
        if (m_anbindung.anlauf)
            m_anbindung.anlauf(f);
    };
    scalingsUebernehmen(einstellungen);
    if (!Com.isOpen()) {
        // Nothing could answer: say so at once instead of waiting for the time-out.
        Log_schreiben(QStringLiteral("Tornavix start-up without an open port"));
        m_mv.tvmess = 0;
        return startWarnung("Tornavix_Msgbox1");
    }
    if (m_anbindung.bedienungSperren)
        m_anbindung.bedienungSperren(true);
    // The live parser leaves the port to the start-up until it is over (see TVWerte).
    const QScopedValueRollback<bool> imAnlauf(m_imAnlauf, true);

    const bool aelter = m_variante != Variante::Aktuell;
    senden("CI!");
    pausieren(m_zeiten.pause);
    QString version;
    if (!aelter) {
        senden("CI!");
        pausieren(m_zeiten.pause);

        fortschritt({Anlauffortschritt::Phase::Beginn, {}, 0, 0});
        allesLesen();

        senden("VE?");
        pausieren(m_zeiten.versionWarten);
        const QByteArray antwort = allesLesen();
        version = antwort.contains("ERROR\r") ? QStringLiteral("ZC V1.0 QX480") : QString::fromLatin1(antwort).trimmed();
        m_version = version;
        fortschritt({Anlauffortschritt::Phase::Version, version, 0, 0});
    }

    senden("CC!1");
    pausieren(m_zeiten.pause);

    senden(zyklusBefehl(m_mv));
    pausieren(m_zeiten.pause);

    senden(volumenBefehl(m_mv, einstellungen.CV));
    if (!aelter)
        pausieren(m_zeiten.pause);

    senden("SP!");
    if (!aelter)
        pausieren(m_zeiten.pause);

    constexpr int kSchritte = 40;
    int schritt = 0;
    if (!aelter)
        fortschritt({Anlauffortschritt::Phase::Vorbereitung, version, schritt, kSchritte});
    QByteArray gesammelt;
    const int limit = aelter ? m_zeiten.bereitLimitAelter : m_zeiten.bereitLimit;
    const int64_t ende = jetzt() + limit;
    while (!gesammelt.contains("READY") && !gesammelt.contains("PREASURE=-")) {
        if (jetzt() >= ende)
            break;
        // Waits for the next bytes instead of spinning; returns at once when some are there.
        Warten::mitEreignissen(std::min<int64_t>(10, ende - jetzt()), [this] { return datenWarten(); });
        if (datenWarten())
            gesammelt += allesLesen();
        if (!aelter && gesammelt.contains("PREPAR") && schritt < kSchritte) {
            fortschritt({Anlauffortschritt::Phase::Vorbereitung, version, ++schritt, kSchritte});
            pausieren(m_zeiten.fortschritt);
        }
    }
    if (!aelter)
        fortschritt({Anlauffortschritt::Phase::Ende, version, schritt, kSchritte});

    const Geraeteergebnis ergebnis = bereitschaft(gesammelt, limit);
    m_mv.tvmess = ergebnis.ok ? -1 : 0;
    if (m_anbindung.bedienungSperren)
        m_anbindung.bedienungSperren(false);
    return ergebnis;
}

void Tornavix::antriebStoppErkennen()
{
    if (!m_stoppanforderung)
        return;
    if (m_empfangspuffer.contains("STOP") || jetzt() - m_stoppzeit > m_zeiten.stoppLimit) {
        m_stoppanforderung = false;
        m_mv.tvMotorlaeuft = 0;
        if (m_anbindung.antriebGestoppt)
            m_anbindung.antriebGestoppt();
    }
}

float Tornavix::ringMittel(int spalte, int zeilen) const
{
    double s = 0;
    for (int i = 0; i < zeilen; ++i)
        s += m_glaettungsring[static_cast<std::size_t>(i)][static_cast<std::size_t>(spalte)];
    // "#0": halves away from zero
    return static_cast<float>(std::round(s / zeilen));
}

float Tornavix::TVMW(int Sensor, float Wert)
{
    const int glaettung = G().cfg.Glaettung;
    if (Sensor < 0 || Sensor > 5)
        return Wert;
    if (Sensor == 3 && m_mv.tvSensor3 == 1 && glaettung < 11) {
        m_glaettungsring[static_cast<std::size_t>(m_flaschenzeiger)][3] = Wert;
        const float r = ringMittel(3, 10);
        m_flaschenzeiger = (m_flaschenzeiger + 1) % 10;
        return r;
    }
    if (glaettung < 1)
        return Wert;
    // The ring was sized by the smoothing in force when the window opened; a larger one set
    // since then must not read past it.
    if (static_cast<std::size_t>(glaettung) >= m_glaettungsring.size())
        m_glaettungsring.resize(static_cast<std::size_t>(glaettung) + 1, std::array<float, 6>{});
    m_ringzeiger %= glaettung;
    m_glaettungsring[static_cast<std::size_t>(m_ringzeiger)][static_cast<std::size_t>(Sensor)] = Wert;
    return ringMittel(Sensor, glaettung);
}

void Tornavix::TVWerte()
{
    // During the start-up its replies are the start-up's, and a poll would only disturb it.
    if (m_imAnlauf)
        return;
    if (datenWarten())
        m_empfangspuffer += allesLesen();
    antriebStoppErkennen();

    const FrameParser::LiveFund f = FrameParser::liveSuchen(
        bytes(m_empfangspuffer), m_mv.tvMotorlaeuft != 0,
        m_variante != Variante::Aktuell ? FrameParser::Abfrageform::Vierzehn : FrameParser::Abfrageform::Elf);
    if (f.art == FrameParser::LiveFund::KeinSync) {
        // Nothing received can start a frame (noise, a wrong speed, a cut line): it goes, so that
        // such a line costs each pass only what arrived since the last one. The last bytes stay
        // for a "STOP" that arrives in two parts.
        m_empfangspuffer.remove(0, std::max<qsizetype>(0, m_empfangspuffer.size() - 3));
    } else if (f.art == FrameParser::LiveFund::Unvollstaendig) {
        // The frame's last bytes may still come; the poll below goes out on time all the same.
        m_empfangspuffer.remove(0, static_cast<qsizetype>(f.start));
    }
    if (f.art == FrameParser::LiveFund::Telegramm) {
        const int64_t now = jetzt();
        if (now - m_letzteRateAnzeige > 500) {
            if (m_anbindung.rateAnzeigen)
                m_anbindung.rateAnzeigen(QStringLiteral("sr= %1").arg(now - m_letztesTelegramm));
            m_letzteRateAnzeige = now;
        }
        m_letztesTelegramm = now;

        const int glaettung = G().cfg.Glaettung;
        // Without smoothing the ring is unused; the pointer stays at 0 instead of growing.
        m_ringzeiger = glaettung < 1 ? 0 : (m_ringzeiger + 1) % glaettung;

        const FrameParser::Messtelegramm& t = f.t;
        if (FrameParser::plausibel(t.atem, t.mittel, m_mv.tvt1, m_mv.tvt2)) {
            ++m_angenommen;
            m_mv.tvniedrig = TVMW(0, t.atem) * m_mv.tvt1;
            m_mv.tvmittel = TVMW(1, t.mittel) * m_mv.tvt2;
            m_sensorwerte[0] = TVMW(2, t.volumen) * m_mv.tvt3 - m_mv.tvtCO;
            m_sensorwerte[1] = TVMW(3, static_cast<float>(t.flasche) - m_mv.tvt4b) * m_mv.tvt4;
            // The sensor word stands after its selector, in the streamed and the polled frame alike.
            if (t.selektor == 1)
                m_sensorwerte[2] = TVMW(4, static_cast<float>(t.sensor) - m_mv.tvt5b) * m_mv.tvt5;
            else if (t.selektor == 2 && m_mv.tvMotorlaeuft)
                m_sensorwerte[3] = TVMW(5, static_cast<float>(t.sensor) - m_mv.tvt6b) * m_mv.tvt6;
            if (!m_mv.tvMotorlaeuft && t.selektor2 == 2)
                m_sensorwerte[3] = TVMW(5, static_cast<float>(t.sensor6) - m_mv.tvt6b) * m_mv.tvt6;
        }
        m_empfangspuffer.clear();
    }
    const int abstand = m_variante == Variante::Langzeit ? m_zeiten.abfrageAbstandLangzeit : m_zeiten.abfrageAbstand;
    if (!m_mv.tvMotorlaeuft && jetzt() - m_abfragezeit > abstand) {
        // An answer still incomplete when the next poll is due will not be completed: it goes,
        // so that the new answer is not read behind its remains.
        if (f.art == FrameParser::LiveFund::Unvollstaendig)
            m_empfangspuffer.clear();
        senden("CM?");
        m_abfragezeit = jetzt();
    }
}

void Tornavix::TvWerteuebergabe(std::array<float, 4>& tvSenslokal) const
{
    tvSenslokal = m_sensorwerte;
}

float Tornavix::TVMW1(int Sensor, float Wert, PufferSicht p)
{
    const int glaettung = G().cfg.Glaettung;
    const int32_t t = m_mv.t;
    if (t < glaettung || glaettung < 1)
        return Wert;
    std::span<float> x;
    switch (Sensor) {
    case 0: x = p.a; break;
    case 1: x = p.b; break;
    case 2: x = p.v; break;
    case 3: x = p.c; break;
    default: return Wert;
    }
    if (t >= static_cast<int32_t>(x.size()))
        return Wert;
    if (Sensor == 3 && m_mv.tvSensor3 == 1) {
        if (t < 9) // the ten-value mean would reach below the array
            return Wert;
        double s = Wert;
        for (int i = 1; i <= 9; ++i)
            s += x[static_cast<std::size_t>(t - i)];
        return static_cast<float>(aufEine(s / 10.0));
    }
    double s = Wert;
    for (int i = 1; i <= glaettung - 1; ++i)
        s += x[static_cast<std::size_t>(t - i)];
    return static_cast<float>(aufDrei(s / glaettung));
}

void Tornavix::TVMessen(PufferSicht p)
{
    const std::size_t n = std::min({p.ti.size(), p.a.size(), p.b.size(), p.c.size(), p.v.size()});
    int32_t iv = m_mv.iv;
    if (n == 0)
        return;
    if (iv > static_cast<int32_t>(n) - 1) {
        Log_schreiben(QStringLiteral("Tornavix recording: buffers hold %1 samples, sweep cut from %2 ms")
                          .arg(n - 1)
                          .arg(iv));
        iv = static_cast<int32_t>(n) - 1;
    }

    // Read phase: the whole sweep's bytes, taken off the port as they arrive (readyRead), so
    // that the kernel's buffer of the line never fills on a loaded machine. User input waits:
    // the window is disabled and nothing may start another device call meanwhile.
    QByteArray r;
    r.reserve(static_cast<qsizetype>(iv) * 12);
    if (Com.isOpen()) {
        QEventLoop schleife;
        const auto lesen = [&] { r += Com.readAll(); };
        const QMetaObject::Connection verbindung = QObject::connect(&Com, &QSerialPort::readyRead, &schleife, lesen);
        QTimer ende;
        ende.setSingleShot(true);
        QObject::connect(&ende, &QTimer::timeout, &schleife, &QEventLoop::quit);
        ende.start(m_mv.iv);
        lesen();
        schleife.exec(QEventLoop::ExcludeUserInputEvents);
        QObject::disconnect(verbindung);
        lesen();
        // On a loaded machine the sweep's last frames arrive after its time: take them while
        // they still come (a pause of 100 ms ends the stream), for at most 2 s more.
        const int64_t nachlauf = jetzt() + 2000;
        while (jetzt() < nachlauf && Com.waitForReadyRead(100))
            lesen();
    } else {
        Warten::mitEreignissen(m_mv.iv);
    }
    if (m_anbindung.sweepGelesen)
        m_anbindung.sweepGelesen();
    QCoreApplication::processEvents();
    TVMessen_auswerten(bytes(r), p);
}

void Tornavix::TVMessen_auswerten(std::span<const uint8_t> r, PufferSicht p)
{
    const std::size_t n = std::min({p.ti.size(), p.a.size(), p.b.size(), p.c.size(), p.v.size()});
    if (n == 0)
        return;
    const int32_t iv = std::min<int32_t>(m_mv.iv, static_cast<int32_t>(n) - 1);

    auto wiederholen = [&](int32_t t) {
        const auto i = static_cast<std::size_t>(t);
        p.a[i] = p.a[i - 1];
        p.b[i] = p.b[i - 1];
        p.c[i] = p.c[i - 1];
        p.v[i] = p.v[i - 1];
    };

    m_luftfalle = false;
    float r0 = 0, r1 = 0;
    const bool lufKor = G().cfg.LufKor;
    FrameParser::Strom strom(r);
    FrameParser::Messtelegramm tel;
    bool verbraucht = false;
    int32_t& t = m_mv.t;
    t = 0;
    while (t < iv) {
        ++t;
        const auto i = static_cast<std::size_t>(t);
        p.ti[i] = t;
        const auto schritt = strom.weiter(tel);
        if (schritt == FrameParser::Strom::Schritt::Ende) {
            verbraucht = true;
            break;
        }
        if (schritt == FrameParser::Strom::Schritt::Verloren) {
            if (G().ablauf.debugModus)
                Log_schreiben(QStringLiteral("Einlesefehler Tornavix t=%1").arg(t));
            if (t == 1)
                t = 0;
            else
                wiederholen(t);
            continue;
        }
        float b = static_cast<float>(tel.atem) * m_mv.tvt1;
        const float m = static_cast<float>(tel.mittel) * m_mv.tvt2;
        if (!FrameParser::plausibel(tel.atem, tel.mittel, m_mv.tvt1, m_mv.tvt2)) {
            wiederholen(t);
            continue;
        }
        const float vol = static_cast<float>(tel.volumenU) * m_mv.tvt3 - m_mv.tvtCO;
        p.v[i] = TVMW1(2, vol, p);
        if (b < 0 && lufKor) {
            if (t == 50)
                r0 = TVMW1(0, b, p);
            if (t == 100) {
                r1 = TVMW1(0, b, p);
                if (r1 - r0 > -0.3f && r1 > -0.5f)
                    m_luftfalle = true;
            }
            if (m_luftfalle)
                b = b + b * std::sin(1.6f * p.v[i]) / 11.0f;
        }
        p.a[i] = TVMW1(0, b, p);
        p.b[i] = TVMW1(1, m, p);

        bool hatC = true;
        float c = 0;
        switch (m_mv.tvSensor3) {
        case 0: c = vol; break;
        case 1: c = (static_cast<float>(tel.flasche) - m_mv.tvt4b) * m_mv.tvt4; break;
        case 2:
            hatC = tel.laenge == 11 && tel.selektor == 1;
            c = (static_cast<float>(tel.sensor) - m_mv.tvt5b) * m_mv.tvt5;
            break;
        case 3:
            hatC = tel.laenge == 11 && tel.selektor == 2;
            c = (static_cast<float>(tel.sensor) - m_mv.tvt6b) * m_mv.tvt6;
            break;
        default: hatC = false;
        }
        // A frame without the chosen sensor's word (an 8-byte frame, or one of the other
        // sensor) repeats the previous sample's value, as a lost frame does: left at what the
        // slot held, the curve fell to 0 between the sensor frames.
        p.c[i] = hatC ? TVMW1(3, c, p) : p.c[i - 1];
    }

    if (G().ablauf.debugModus && m_anbindung.luftfalleAnzeigen)
        m_anbindung.luftfalleAnzeigen(m_luftfalle);

    // A stream that ended early is padded with the last good sample (zeros when there was none).
    const auto ti = static_cast<std::size_t>(t);
    const bool alleNull = p.a[ti] == 0 && p.b[ti] == 0 && p.c[ti] == 0;
    if (verbraucht || alleNull || t < iv) {
        const int32_t von = std::max<int32_t>(t, 1);
        for (int32_t k = von; k <= iv; ++k) {
            const auto j = static_cast<std::size_t>(k);
            p.ti[j] = k;
            p.a[j] = p.a[static_cast<std::size_t>(von - 1)];
            p.b[j] = p.b[static_cast<std::size_t>(von - 1)];
            p.c[j] = p.c[static_cast<std::size_t>(von - 1)];
            p.v[j] = p.v[static_cast<std::size_t>(von - 1)];
        }
    }
    t = iv;
}

void Tornavix::antriebStarten(const QByteArray& zyklen)
{
    m_stoppanforderung = false;
    senden("CC!" + zyklen);
    senden("CS!0");
    pausieren(m_zeiten.startPause);
    senden("SR!");
    m_mv.tvMotorlaeuft = -1;
}

Geraeteergebnis Tornavix::aufErsteDatenWarten()
{
    if (Warten::mitEreignissen(m_zeiten.ersteDatenLimit, [this] { return datenWarten(); }))
        return {};
    senden("SE!");
    m_mv.tvMotorlaeuft = 0;
    Log_schreiben(QStringLiteral("Tornavix recording: no frames within %1 ms after the drive start")
                      .arg(m_zeiten.ersteDatenLimit));
    return Geraeteergebnis::fehlschlag({Geraetemeldung::Art::Warnung, QStringLiteral("Tornavix_Msgbox3"), {}, {}});
}

void Tornavix::stoppAnfordern()
{
    m_stoppanforderung = true;
    m_stoppzeit = jetzt();
}

void Tornavix::schliessen()
{
    if (!Com.isOpen())
        return;
    senden("SB!");
    Com.waitForBytesWritten(100);
    Com.close();
}

Startsequenz::Startsequenz(Tornavix& tv, MessVariablen& mv, QObject* parent)
    : QObject(parent)
    , m_tv(tv)
    , m_mv(mv)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &Startsequenz::weiter);
}

void Startsequenz::starten(const Zeiten& z, const TornavixEinstellungen& e)
{
    abbrechen();
    m_zeiten = z;
    m_einstellungen = e;
    m_antwort.clear();
    m_tv.scalingsUebernehmen(e);
    m_schritt = 0;
    weiter();
}

void Startsequenz::abbrechen()
{
    m_timer.stop();
    m_schritt = -1;
}

void Startsequenz::warten(int ms)
{
    ++m_schritt;
    m_timer.start(std::max(0, ms));
}

void Startsequenz::ende(Geraeteergebnis e)
{
    abbrechen();
    emit beendet(e);
}

void Startsequenz::weiter()
{
    const auto senden = [this](const QByteArray& befehl) {
        if (m_tv.senden(befehl))
            return true;
        Log_schreiben(QStringLiteral("Pressure-test start-up: %1 not sent, the port is not open")
                          .arg(QString::fromLatin1(befehl)));
        ende(Geraeteergebnis::fehlschlag({Geraetemeldung::Art::Fehler, QStringLiteral("Druckpruefung_Port_zu"), {}, {}}));
        return false;
    };
    switch (m_schritt) {
    case 0:
        if (senden("CI!"))
            warten(m_zeiten.nachCI);
        return;
    case 1:
        if (senden("CC!1"))
            warten(m_zeiten.nachCC);
        return;
    case 2:
        if (senden(zyklusBefehl(m_mv)))
            warten(m_zeiten.nachCP);
        return;
    case 3:
        if (senden(volumenBefehl(m_mv, m_einstellungen.CV)))
            warten(m_zeiten.nachCV);
        return;
    case 4:
        if (!senden("SP!"))
            return;
        m_bereitEnde = jetzt() + m_zeiten.bereitLimit;
        warten(0);
        return;
    default:
        break;
    }
    // Waiting for the reply: the time first, then what arrived.
    const bool abgelaufen = jetzt() >= m_bereitEnde;
    if (m_tv.datenWarten())
        m_antwort += m_tv.allesLesen();
    if (abgelaufen || m_antwort.contains("PREASURE=-") || m_antwort.contains("READY"))
        ende(bereitschaft(m_antwort, m_zeiten.bereitLimit));
    else
        m_timer.start(m_zeiten.lesen);
}
