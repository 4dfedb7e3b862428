#pragma once
#include <QIcon>
#include <QString>

class QToolButton;
class QWidget;

namespace vardex::pictures {

// The button pictures ship in the data folder's "Bmps". The windows name a picture in more
// than one spelling ("Stop.bmp", "Stop.Bmp"): a picture is found by its name ignoring case,
// so each ships once.

// The full path of a picture of "Bmps" in a data folder; "" when there is none of that name.
QString pathOf(const QString& rootPath, const QString& name);

// Puts a picture on a tool button: the picture alone (the caption stays as its text) when the
// data folder has it, the caption otherwise. The name is kept in the button's "picture".
void setPicture(QToolButton* button, const QString& name);

// Gives every tool button under a window that names its picture (its "picture" property) that
// picture from the current data folder.
void applyPictures(QWidget* window);

}  // namespace vardex::pictures
