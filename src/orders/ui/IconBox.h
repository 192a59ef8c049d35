// The icon field of the item and category windows: shows the icon and loads it from a picture
// file (also by a double-click), saves it to a bitmap file, or clears it.
#pragma once

#include "core/Prompter.h"

#include <QByteArray>
#include <QImage>
#include <QWidget>

class QLabel;
class QPushButton;

namespace velmora {

// The icon made from a picture file: the picture as it is when it has the icon's size, else
// drawn on a canvas of the icon's proportions (white margins) and scaled to the icon's size.
// Stored as a 24-bit bitmap; empty when the file is not a picture that can be read.
QByteArray LoadIcon(const QString& fileName, int iconWidth, int iconHeight);
// The same from a picture already in memory.
QByteArray IconFromImage(const QImage& picture, int iconWidth, int iconHeight);
// Writes icon bytes as a bitmap file; false when it cannot be written.
bool SaveIconFile(const QByteArray& icon, const QString& fileName);

class IconBox : public QWidget
{
    Q_OBJECT
public:
    IconBox(Prompter& prompter, int iconWidth, int iconHeight, QWidget* parent = nullptr);

    void setIcon(const QByteArray& icon);
    QByteArray icon() const { return m_icon; }

    void loadFromFile();
    void saveToFile();
    void clear();

signals:
    // A new icon was loaded or the icon was cleared by the user.
    void iconEdited(const QByteArray& icon);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Prompter& m_prompter;
    int m_width;
    int m_height;
    QByteArray m_icon;
    QLabel* m_picture;
    QPushButton* m_save;
    QPushButton* m_clear;
};

} // namespace velmora
