#pragma once

#include <QIcon>
#include <QPixmap>

namespace ui {

// The program's own pictures, painted in code so that nothing is taken from
// elsewhere: the start notice with its safety text, the splash picture shown
// during the first scan, and the application icon.
class Artwork {
public:
    static QPixmap StartNotice();
    static QPixmap Splash();
    static QIcon ApplicationIcon();
    // The logo mark alone (a street light over a signal arc), side `size`.
    static QPixmap Logo(int size);
};

}  // namespace ui
