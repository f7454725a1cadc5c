// Takes the README's pictures of the teaching window, step by step, on the display given: a
// screenshot of the practice game's board in its second look opened, the layout moved onto it and a
// picture placed, the screen taught with its numbers, and the look saved; then, with more
// screenshots, the screens offered in groups as after watching, the board's group laid out.
//   zen_teach_pictures BOARD-SCREENSHOT OUT-DIR [SCREENSHOT...]
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QScrollArea>

#include "app/TeachLookDlg.h"
#include "app/analyse/AnalyseImage.h"
#include "game/LookChoice.h"
#include "platform/ProgramPath.h"

namespace {
// The board of the practice game's second look: its anchor, and its label ending in E.
constexpr Point BoardOrigin{44, 64};
constexpr Point LabelCentre{555, 375};

void Shoot(QWidget& window, const std::string& path) {
    QApplication::processEvents();
    if (!window.grab().save(QString::fromStdString(path))) {
        std::cerr << "zen_teach_pictures: cannot write " << path << '\n';
        std::exit(1);
    }
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: zen_teach_pictures BOARD-SCREENSHOT OUT-DIR [SCREENSHOT...]\n";
        return 2;
    }
    const std::string out = argv[2];
    // A folder of its own for the settings and the look saved, whatever the user has.
    const std::filesystem::path home = std::filesystem::temp_directory_path() / "zen-teach-pictures";
    std::filesystem::remove_all(home);
    std::filesystem::create_directories(home);
    OverrideProgramPath((home / "zentaro").string());
    setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);

    QApplication application(argc, argv);
    Bitmap picture;
    std::string why;
    if (!LoadPicture(argv[1], picture, why)) {
        std::cerr << "zen_teach_pictures: " << why << '\n';
        return 1;
    }
    CTeachLookDlg teach(NoWindow);
    teach.resize(1500, 900);
    teach.show();
    teach.UsePicture(picture);
    teach.ChooseScreen(ScreenKind::Board);
    Shoot(teach, out + "/teach-1-opened.png");

    teach.Layout().selected = 168;
    teach.Layout().PlaceSelected(BoardOrigin);
    teach.SelectPicture(181);
    teach.Layout().PlaceSelected(LabelCentre);
    teach.SelectPicture(181);
    teach.findChild<QScrollArea*>()->ensureVisible(LabelCentre.x, LabelCentre.y, 200, 200);
    Shoot(teach, out + "/teach-2-placed.png");

    teach.NumberField("choice")->setText("120");
    teach.NumberField("layout")->setText("12345");
    teach.TeachThisScreen();
    Shoot(teach, out + "/teach-3-taught.png");

    teach.LookNameField()->setText("my-game");
    if (!teach.Save()) {
        std::cerr << "zen_teach_pictures: " << teach.SaveReport() << '\n';
        return 1;
    }
    Shoot(teach, out + "/teach-4-saved.png");

    if (argc > 3) {
        std::vector<Bitmap> screens{picture};
        for (int i = 3; i < argc; ++i) {
            Bitmap other;
            if (!LoadPicture(argv[i], other, why)) {
                std::cerr << "zen_teach_pictures: " << why << '\n';
                return 1;
            }
            screens.push_back(std::move(other));
        }
        CTeachLookDlg watched(NoWindow);
        watched.resize(1500, 900);
        watched.show();
        watched.CollectPictures(screens);
        watched.ChooseScreen(ScreenKind::Board);
        // A click on the anchor, as the player puts the layout there.
        const QPoint at(BoardOrigin.x, BoardOrigin.y);
        QMouseEvent press(QEvent::MouseButtonPress, at, watched.Canvas()->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(watched.Canvas(), &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, watched.Canvas()->mapToGlobal(at), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(watched.Canvas(), &release);
        Shoot(watched, out + "/teach-0-watched.png");
    }
    std::filesystem::remove_all(home);
    return 0;
}
