#pragma once

#include "core/Fensterbau.h"
#include "core/Hauptfenster.h"

#include <QEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPointer>
#include <QVector>
#include <QWidget>

// A window that belongs to one measurement window: the analysis and the table. It keeps that
// window's number in its hidden label lblMDINr, makes the number the current measurement window
// of its family when it is activated, and frees its place in its register when it closes.
class Begleitfenster : public QWidget
{
public:
    /// True for the long-term family.
    bool langzeit() const { return m_lz; }

    /// Window number in lblMDINr; 0 when it holds none.
    int fensterNr() const
    {
        bool ok = false;
        const int n = nummer()->text().toInt(&ok);
        return ok ? n : 0;
    }

    /// Makes the window's number the current measurement window of its family, and that family
    /// the one activated last; the main window's Save, Print and Detailanalyse then act on that
    /// measurement window and show its state. A label that holds no window number changes nothing.
    void Form_Activate();

    /// As an MDI child: a fixed frame as large as the window, whose activation makes the
    /// window's number current (the child learns of its activation from its frame).
    void rahmenEinrichten()
    {
        if (QMdiSubWindow* sub = Fensterbau::festerRahmen(this))
            QObject::connect(sub, &QMdiSubWindow::windowStateChanged, this, [this](Qt::WindowStates, Qt::WindowStates neu) {
                if (neu & Qt::WindowActive)
                    Form_Activate();
            });
    }

protected:
    Begleitfenster(QWidget* parent, bool langzeit, Qt::WindowFlags art = {})
        : QWidget(parent, art)
        , m_lz(langzeit)
    {
    }

    /// The window's lblMDINr.
    virtual const QLabel* nummer() const = 0;

    /// Frees the window's slot in reg when it still holds the window, so that the next opening
    /// of its number makes a new window.
    void austragen(QVector<QPointer<QWidget>>& reg)
    {
        const int n = fensterNr();
        if (n >= 0 && n < reg.size() && reg[n] == this)
            reg[n] = nullptr;
    }

    bool event(QEvent* e) override
    {
        // As an MDI child it is activated with the main window only while it is the active
        // child; its frame's own activation comes through rahmenEinrichten.
        if (e->type() == QEvent::WindowActivate && Aktivierung_gilt(this))
            Form_Activate();
        return QWidget::event(e);
    }

    const bool m_lz;
};
