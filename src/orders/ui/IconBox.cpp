/*
 * Turns pictures into icon bytes of a fixed width and height, stored as 24-bit BMP data, and
 * writes such bytes back to a file. IconBox shows one icon with load, save and clear buttons and
 * keeps the current bytes in m_icon. setIcon updates the preview and the button states. Only
 * loadFromFile and clear also emit iconEdited, so icons set by the owning window are not reported
 * as edits.
 */
#include "orders/ui/IconBox.h"

#include "core/Translation.h"
#include "orders/ItemIcons.h"

#include <QBuffer>
#include <QEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmora {

namespace {
QByteArray bitmapBytes(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Converting to RGB888 first gives a 24-bit bitmap whatever format the source image had.
    image.convertToFormat(QImage::Format_RGB888).save(&buffer, "BMP");
    return bytes;
}
} // namespace

QByteArray IconFromImage(const QImage& picture, int iconWidth, int iconHeight)
{
    // A null picture, as an unreadable file gives, or a non-positive size yields empty bytes,
    // which the callers treat as no icon.
    if (picture.isNull() || iconWidth <= 0 || iconHeight <= 0) return {};
    // A picture that already has the icon's size is stored unscaled; for example, a 65 by 65
    // picture for a 65 by 65 icon.
    if (picture.width() == iconWidth && picture.height() == iconHeight) return bitmapBytes(picture);
    // The canvas size and the picture's offset on it come from IconCanvasFor. The canvas starts
    // white, so any part the picture does not cover stays white.
    const IconCanvas c = IconCanvasFor(picture.width(), picture.height(), iconWidth, iconHeight);
    QImage canvas(c.width, c.height, QImage::Format_RGB888);
    canvas.fill(Qt::white);
    {
        QPainter painter(&canvas);
        painter.drawImage(c.left, c.top, picture);
    }
    // The aspect ratio is ignored here, so the canvas's proportions decide how the picture is
    // stretched to the icon's size.
    return bitmapBytes(canvas.scaled(iconWidth, iconHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

QByteArray LoadIcon(const QString& fileName, int iconWidth, int iconHeight)
{
    QImageReader reader(fileName);
    // Auto-transform applies the file's orientation tag, so a rotated photo is read upright.
    reader.setAutoTransform(true);
    return IconFromImage(reader.read(), iconWidth, iconHeight);
}

bool SaveIconFile(const QByteArray& icon, const QString& fileName)
{
    QImage image;
    // Bytes that decode are saved again as a 24-bit BMP. Bytes that do not decode are written out
    // unchanged, and a short write counts as failure.
    if (image.loadFromData(icon)) return image.convertToFormat(QImage::Format_RGB888).save(fileName, "BMP");
    QFile f(fileName);
    return f.open(QIODevice::WriteOnly) && f.write(icon) == icon.size();
}

IconBox::IconBox(Prompter& prompter, int iconWidth, int iconHeight, QWidget* parent)
    : QWidget(parent), m_prompter(prompter), m_width(iconWidth), m_height(iconHeight)
{
    m_picture = new QLabel(this);
    m_picture->setObjectName(QStringLiteral("imgIcon"));
    // The label is 4 pixels larger than the icon each way and never smaller than 20; for example,
    // a 65 by 65 icon gives 69 by 69.
    m_picture->setFixedSize(std::max(iconWidth, 16) + 4, std::max(iconHeight, 16) + 4);
    m_picture->setFrameShape(QFrame::StyledPanel);
    m_picture->setAlignment(Qt::AlignCenter);
    m_picture->setToolTip(Translate(13401, QStringLiteral("Double-click to load a picture")));
    m_picture->installEventFilter(this);
    auto* load = new QPushButton(Translate(13402, QStringLiteral("Load icon...")), this);
    load->setObjectName(QStringLiteral("btLoadIcon"));
    m_save = new QPushButton(Translate(13403, QStringLiteral("Save icon to file")), this);
    m_save->setObjectName(QStringLiteral("btSaveIcon"));
    m_clear = new QPushButton(Translate(13404, QStringLiteral("Clear icon")), this);
    m_clear->setObjectName(QStringLiteral("btClearIcon"));
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(load);
    buttons->addWidget(m_save);
    buttons->addWidget(m_clear);
    buttons->addStretch();
    auto* lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(m_picture, 0, Qt::AlignTop);
    lay->addLayout(buttons);
    lay->addStretch();
    connect(load, &QPushButton::clicked, this, &IconBox::loadFromFile);
    connect(m_save, &QPushButton::clicked, this, &IconBox::saveToFile);
    connect(m_clear, &QPushButton::clicked, this, &IconBox::clear);
    // Starting empty disables Save and Clear until an icon is set.
    setIcon({});
}

void IconBox::setIcon(const QByteArray& icon)
{
    m_icon = icon;
    QPixmap pixmap;
    // Bytes that do not decode still go into m_icon and enable Save and Clear; only the preview is
    // left blank.
    if (!icon.isEmpty() && pixmap.loadFromData(icon))
        m_picture->setPixmap(pixmap);
    else
        m_picture->clear();
    m_save->setEnabled(!icon.isEmpty());
    m_clear->setEnabled(!icon.isEmpty());
}

void IconBox::loadFromFile()
{
    const QString file =
        m_prompter.chooseOpenFile(Translate(13405, QStringLiteral("Load icon")),
                                  Translate(13406, QStringLiteral("Pictures")) +
                                      QStringLiteral(" (*.png *.bmp *.jpg *.jpeg *.gif *.ico)"));
    if (file.isEmpty()) return;
    const QByteArray icon = LoadIcon(file, m_width, m_height);
    if (icon.isEmpty()) return; // a file that is no readable picture leaves the icon as it was
    setIcon(icon);
    emit iconEdited(icon);
}

void IconBox::saveToFile()
{
    if (m_icon.isEmpty()) return;
    QString file =
        m_prompter.chooseSaveFile(Translate(13403, QStringLiteral("Save icon to file")),
                                  Translate(13407, QStringLiteral("Bitmap")) + QStringLiteral(" (*.bmp)"));
    if (file.isEmpty()) return;
    // For example, "logo" becomes "logo.bmp", while "LOGO.BMP" is kept as it is.
    if (!file.endsWith(QLatin1String(".bmp"), Qt::CaseInsensitive)) file += QStringLiteral(".bmp");
    if (!SaveIconFile(m_icon, file))
        m_prompter.error(Translate(13002, QStringLiteral("The file \"%1\" cannot be written.")).arg(file));
}

void IconBox::clear()
{
    // Clearing an already empty icon emits nothing.
    if (m_icon.isEmpty()) return;
    setIcon({});
    emit iconEdited({});
}

bool IconBox::eventFilter(QObject* watched, QEvent* event)
{
    // A double click on the preview does the same as the Load button and is consumed here.
    if (watched == m_picture && event->type() == QEvent::MouseButtonDblClick) {
        loadFromFile();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace velmora
