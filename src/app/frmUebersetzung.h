#pragma once

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// Translators' editor over the translation file: looks one text key up in every language and
// replaces the text of one language. Enter in the text box writes it, Esc discards it.
class frmUebersetzung : public QDialog
{
    Q_OBJECT
public:
    explicit frmUebersetzung(QWidget* parent = nullptr);

    /// The translation file this window reads and writes (the program directory's by default).
    void setDatei(const QString& pfad);

    QLineEdit* txtEintrag = nullptr;
    QPushButton* CmdSuchen = nullptr;
    QTreeWidget* LstSprache = nullptr;
    QTreeWidget* lstUebersetzung = nullptr;
    QPlainTextEdit* txt = nullptr;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void sprachenLaden();
    void CmdSuchen_Click();
    void zeileGewaehlt(QTreeWidgetItem* zeile);
    void txt_Change();
    void abschliessen(bool schreiben);

    QString m_datei;
    QString m_gewaehlterCode; // language of the row clicked last; empty: none
    bool m_zeileGewaehlt = false;
    bool m_ignorieren = false;
};
