#pragma once

#include <QStringList>

class QWidget;

/// The texts of a window that its controls cut: shown labels (not word-wrapped), push buttons
/// and line edits whose text is wider than the control, and column heads of shown list columns
/// narrower than their text. Each entry names the control (object name) and the text.
QStringList abgeschnitteneTexte(const QWidget* fenster);
