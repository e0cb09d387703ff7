#include "core/Feldpruefung.h"

#include "core/Sprache.h"

#include <QApplication>
#include <QFocusEvent>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>
#include <QWidget>

Feldpruefung::Feldpruefung(QWidget* feld, std::function<bool()> pruefen)
    : QObject(feld)
    , m_feld(feld)
    , m_pruefen(std::move(pruefen))
{
    // On the application: it sees the field's focus-out and the press that caused it (the focus
    // moves before the pressed control sees the press).
    qApp->installEventFilter(this);
}

namespace {

constexpr const char* kOhnePruefung = "zembraOhneFeldpruefung";

/// The field a refused check is handing the focus back to, until it has it. The field that loses
/// the focus to it is not checked: two fields that both refuse would otherwise hand the focus to
/// each other without end.
QPointer<QWidget>& zurueckAn()
{
    static QPointer<QWidget> feld;
    return feld;
}

} // namespace

void Feldpruefung::ohnePruefung(QWidget* ziel)
{
    if (ziel)
        ziel->setProperty(kOhnePruefung, true);
}

bool Feldpruefung::zielOhnePruefung()
{
    // The application's focus widget is already the new one while the old one gets its focus-out.
    const QWidget* ziel = QApplication::focusWidget();
    return ziel && ziel->property(kOhnePruefung).toBool();
}

QString Feldpruefung::feldname(const QStringList& beschriftungen)
{
    QStringList teile;
    for (QString t : beschriftungen) {
        t.remove(QRegularExpression(QStringLiteral("&(?!&)")));
        t = t.trimmed();
        while (t.endsWith(u':') || t.endsWith(u'='))
            t = t.chopped(1).trimmed();
        if (!t.isEmpty())
            teile << t;
    }
    return teile.join(QStringLiteral(", "));
}

QString Feldpruefung::keineZahl(const QString& feldname)
{
    return Sprachtext(QStringLiteral("Feld_KeineZahl")).arg(feldname);
}

QString Feldpruefung::ausserhalb(const QString& feldname, const QString& unten, const QString& oben)
{
    return Sprachtext(QStringLiteral("Feld_Bereich")).arg(feldname, unten, oben);
}

bool Feldpruefung::pruefen()
{
    // A message box of the check takes the focus; its events must not start the check again.
    if (m_laeuft || !m_pruefen)
        return true;
    m_laeuft = true;
    const bool ok = m_pruefen();
    m_laeuft = false;
    return ok;
}

bool Feldpruefung::eventFilter(QObject* ziel, QEvent* e)
{
    if (e->type() == QEvent::FocusIn && ziel == zurueckAn())
        zurueckAn() = nullptr;
    if (ziel == m_feld && e->type() == QEvent::FocusOut && !m_laeuft) {
        const Qt::FocusReason grund = static_cast<QFocusEvent*>(e)->reason();
        const bool verlassen = grund == Qt::MouseFocusReason || grund == Qt::TabFocusReason
            || grund == Qt::BacktabFocusReason || grund == Qt::ShortcutFocusReason || grund == Qt::OtherFocusReason;
        if (!verlassen || !m_feld->isVisible() || !m_feld->isEnabled() || QApplication::closingDown()
            || zielOhnePruefung())
            return false;
        QWidget* neu = QApplication::focusWidget();
        if (neu && neu == zurueckAn())
            return false;
        if (!pruefen()) {
            if (grund == Qt::MouseFocusReason) {
                m_klickVerwerfen = true;
                QTimer::singleShot(0, this, [this] { m_klickVerwerfen = false; });
            }
            zurueckAn() = m_feld;
            m_feld->setFocus(grund);
        }
        return false;
    }
    if (m_klickVerwerfen && (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick)
        && ziel->isWidgetType()) {
        m_klickVerwerfen = false;
        return true;
    }
    return false;
}
