#pragma once

#include <QStringList>

class QWidget;

/// The texts of a window that its controls cut: shown labels, push buttons, check boxes, option
/// buttons, frame titles and line edits whose text is wider than the control (a word-wrapped
/// label: whose lines are higher than it), and column heads of shown list and table columns
/// narrower than their text. Each entry names the control (object name) and the text.
QStringList abgeschnitteneTexte(const QWidget* fenster);
