#pragma once
#include <QIcon>
#include <QObject>
#include <QPixmap>
#include <QString>
#include <array>

// The window's two-image list: image 0 a green round gem, image 1 a red round gem, 16 x 16 each,
// drawn by the program.
class ImageList : public QObject {
    Q_OBJECT
public:
    // Side of each image in pixels.
    static constexpr int kSize = 16;
    // Index of the green gem (a well-rated cocktail).
    static constexpr int kGreenGem = 0;
    // Index of the red gem (any other cocktail).
    static constexpr int kRedGem = 1;

    // Draws both images.
    explicit ImageList(QObject* parent = nullptr);

    // Number of images.
    int Count() const { return static_cast<int>(images_.size()); }
    // The image at an index (0 or 1).
    const QPixmap& Image(int index) const { return images_.at(static_cast<std::size_t>(index)); }
    // The image at an index as an icon.
    const QIcon& Icon(int index) const { return icons_.at(static_cast<std::size_t>(index)); }

private:
    std::array<QPixmap, 2> images_;
    std::array<QIcon, 2> icons_;
};

// Draws one round gem of the given base colour on a transparent square.
QPixmap DrawGem(const QColor& base, int size);
// The same gem as an SVG document of side 16, for the program's icon at any size.
QString GemSvg(const QColor& base);
// The base colour of the gem at an index of the image list.
QColor GemColour(int index);
