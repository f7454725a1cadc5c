/*
 * Builds the menu bar and the tray menu from short item lists. Both go through Fill, which turns
 * each entry into an action that hands its command id to the caller's sink, so the menus
 * themselves know nothing of what a command does.
 */
#include "app/MainMenus.h"

#include <QMenu>
#include <QMenuBar>

namespace {
// One entry of a pop-up: a text and its command, or a separator (no text).
struct Item {
    const char* text;
    std::int32_t id;
};
constexpr Item Separator{nullptr, 0};

void Fill(QMenu* menu, std::initializer_list<Item> items, const CommandSink& send) {
    for (const Item& item : items) {
        // A null text marks a separator; its id 0 is not sent.
        if (!item.text) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(QString::fromUtf8(item.text));
        action->setData(item.id);
        const std::int32_t id = item.id;
        // The sink and id are captured by value, so the action does not depend on the caller's
        // `send` or on the loop variable still existing. With the menu as context, the connection
        // ends when the menu is destroyed.
        QObject::connect(action, &QAction::triggered, menu, [send, id] { send(id); });
    }
}
}  // namespace

QMenuBar* MakeMainMenu(QWidget* parent, const CommandSink& send) {
    auto* bar = new QMenuBar(parent);
    // The bar belongs to the window whatever the desktop does with menus.
    bar->setNativeMenuBar(false);
    Fill(bar->addMenu(QStringLiteral("Options")),
         {{"Program options", ProgramOptionsCommand},
          {"Teach the game's look\u2026", TeachLookCommand},
          Separator,
          {"Request a feature", RequestFeatureCommand}},
         send);
    Fill(bar->addMenu(QStringLiteral("Rooms")), {{"Pogo", GamePageCommand}}, send);
    Fill(bar->addMenu(QStringLiteral("Help")),
         {{"About Zentaro", AboutCommand},
          Separator,
          {"Website", WebsiteCommand},
          {"Instructions", InstructionsCommand},
          Separator,
          {"&Submit a bug report", BugReportCommand}},
         send);
    return bar;
}

QMenu* MakeTrayMenu(QWidget* parent, const CommandSink& send) {
    auto* menu = new QMenu(parent);
    Fill(menu,
         {{"Restore", TrayRestoreCommand},
          Separator,
          {"Options", TrayOptionsCommand},
          Separator,
          {"Exit", ExitCommand}},
         send);
    return menu;
}
