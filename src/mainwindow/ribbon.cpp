/*
 * Builds the ribbon widget from the actions of a CommandTable: a quick access row, a tab row with
 * the application button and its popup menu, and one category page holding three RibbonPanel
 * groups. The Ribbon constructor calls the builders in top-to-bottom order. The panel builders
 * store the colour button, value boxes and marker number box that the getters hand out. Buttons
 * show the table's actions and hold no command logic of their own; menu buttons copy their
 * action's state through its changed signal and trigger it after closing the menu. setMinimized
 * only hides or shows the category page.
 */
#include "mainwindow/ribbon.h"

#include "core/settings/settings.h"
#include "core/viewmodel/command.h"
#include "mainwindow/commandtable.h"
#include "mainwindow/markernumberbox.h"
#include "mainwindow/valuebox.h"

#include <QGridLayout>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QShortcut>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace byzel {
namespace {

// Edge lengths in pixels of the icons on large and small buttons.
constexpr int kLargeIcon = 32;
constexpr int kSmallIcon = 16;
// The recent-files column has a fixed width, so the menu keeps the same width whatever the recent
// file names are.
constexpr int kRecentListWidth = 300;

// Parented to the given widget, so the line is owned and deleted with it; Vertical gives a VLine
// between panel columns, any other orientation a horizontal rule.
QFrame* separatorLine(Qt::Orientation orientation, QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(orientation == Qt::Vertical ? QFrame::VLine : QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

} // namespace

// The content row sits above the caption label; m_content is created without a parent and is
// adopted by the panel's layout when added.
RibbonPanel::RibbonPanel(const QString& caption, QWidget* parent)
    : QFrame(parent), m_caption(caption), m_content(new QHBoxLayout) {
    setObjectName(QStringLiteral("ribbonPanel"));
    setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 3, 4, 1);
    layout->setSpacing(1);
    m_content->setSpacing(2);
    // Stretch 1 gives any extra height to the buttons, so the caption stays pinned at the bottom.
    layout->addLayout(m_content, 1);
    auto* label = new QLabel(caption, this);
    label->setAlignment(Qt::AlignCenter);
    label->setObjectName(QStringLiteral("panelCaption"));
    layout->addWidget(label);
}

QToolButton* RibbonPanel::addLarge(QAction* command) {
    // Large buttons break their text into two lines where it has a blank.
    command->setIconText(command->text().replace(QLatin1Char(' '), QLatin1Char('\n')));
    auto* button = new QToolButton(this);
    button->setDefaultAction(command);
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setIconSize(QSize(kLargeIcon, kLargeIcon));
    // Vertically expanding, so large buttons fill the panel's height next to stacked columns; the
    // button is returned so callers can attach a drop-down menu.
    button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    m_content->addWidget(button);
    return button;
}

// Each widget is left-aligned and a trailing stretch keeps a short column's items at the top; the
// column layout is owned by m_content once added.
void RibbonPanel::addColumn(const QList<QWidget*>& widgets) {
    auto* column = new QVBoxLayout;
    column->setSpacing(1);
    for (QWidget* w : widgets)
        column->addWidget(w, 0, Qt::AlignLeft);
    column->addStretch();
    m_content->addLayout(column);
}

void RibbonPanel::addSeparator() {
    m_content->addWidget(separatorLine(Qt::Vertical, this));
}

// The constructor adds the quick access bar, the tab row and the category page in that order,
// which is their top-to-bottom order on screen.
Ribbon::Ribbon(CommandTable& commands, ColorButton::Chooser colorChooser, QWidget* parent)
    : QWidget(parent), m_commands(commands), m_colorChooser(std::move(colorChooser)) {
    setObjectName(QStringLiteral("ribbon"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 0, 2, 2);
    layout->setSpacing(0);
    layout->addWidget(buildQuickAccessBar());
    layout->addWidget(buildTabRow());
    m_category = buildCategory();
    layout->addWidget(m_category);
    // A fixed vertical policy makes the ribbon's height follow its size hint, so hiding the
    // category page in setMinimized shrinks it to the two bars.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

// The button is parented to the Ribbon at first and moves to whichever widget's layout it is added
// to; with withText false only the icon shows, and the action still supplies the tool tip.
QToolButton* Ribbon::smallButton(Command id, bool withText) {
    auto* button = new QToolButton(this);
    button->setDefaultAction(m_commands.action(id));
    button->setAutoRaise(true);
    button->setIconSize(QSize(kSmallIcon, kSmallIcon));
    button->setToolButtonStyle(withText ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
    return button;
}

QWidget* Ribbon::buildQuickAccessBar() {
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("quickAccessBar"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(2, 1, 2, 1);
    row->setSpacing(0);
    for (Command id : {Command::NewWork, Command::OpenWork, Command::SaveWork, Command::Print,
                       Command::Undo, Command::Redo})
        row->addWidget(smallButton(id));
    row->addStretch();
    return bar;
}

QWidget* Ribbon::buildTabRow() {
    auto* tabRow = new QWidget(this);
    auto* row = new QHBoxLayout(tabRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);

    m_applicationButton = new QToolButton(tabRow);
    m_applicationButton->setObjectName(QStringLiteral("applicationButton"));
    m_applicationButton->setText(tr("ファイル"));
    // InstantPopup opens the menu on any press of the button, since it has no action of its own to
    // run.
    m_applicationButton->setPopupMode(QToolButton::InstantPopup);
    m_applicationButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Hiding the menu-indicator stops the drop-down arrow from being drawn on the button.
    m_applicationButton->setStyleSheet(
        QStringLiteral("QToolButton#applicationButton { background: #2A6FC9; color: white; border: "
                       "1px solid #1D4F91;"
                       " border-radius: 3px; padding: 3px 12px; }"
                       "QToolButton#applicationButton:hover { background: #3C82DC; }"
                       "QToolButton#applicationButton::menu-indicator { image: none; width: 0; }"));
    // buildApplicationMenu parents the menu to m_applicationButton, so it must run after the
    // button is created above.
    buildApplicationMenu();
    m_applicationButton->setMenu(m_applicationMenu);
    row->addWidget(m_applicationButton);
    // The application button's key tip.
    auto* openMenu = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_F), this);
    connect(openMenu, &QShortcut::activated, m_applicationButton, &QToolButton::showMenu);

    m_tabs = new QTabBar(tabRow);
    m_tabs->setDrawBase(false);
    m_tabs->setExpanding(false);
    // The ribbon has just this one tab; its caption carries the double-click hint shown to the
    // user.
    m_tabs->addTab(tr("ホーム   WClick , Ctrl+F1"));
    connect(m_tabs, &QTabBar::tabBarDoubleClicked, this, &Ribbon::toggleMinimized);
    row->addWidget(m_tabs, 0, Qt::AlignBottom);
    row->addStretch();
    // The overview and its gap walk stay at hand with the ribbon minimised, and take no room
    // from the panels.
    for (Command id : {Command::Overview, Command::PreviousGap, Command::NextGap})
        row->addWidget(smallButton(id));
    // addPanelToggle inserts before the last two items, so ToggleRibbon and Manual must stay the
    // last widgets added to this row.
    row->addSpacing(kSmallIcon);
    row->addWidget(smallButton(Command::ToggleRibbon));
    row->addWidget(smallButton(Command::Manual));
    return tabRow;
}

QToolButton* Ribbon::menuButton(Command id, bool large) {
    QAction* command = m_commands.action(id);
    // No parent yet: the button is reparented when added to a layout inside the menu panel.
    auto* button = new QToolButton;
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setIconSize(large ? QSize(kLargeIcon, kLargeIcon) : QSize(kSmallIcon, kSmallIcon));
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // follow copies text, icon, tips and enabled state from the action; visibility is not copied,
    // which is why showRecentFiles sets it separately.
    const auto follow = [button, command] {
        button->setText(command->text());
        button->setIcon(command->icon());
        button->setToolTip(command->toolTip());
        button->setStatusTip(command->statusTip());
        button->setEnabled(command->isEnabled());
    };
    follow();
    // The button is the connection's context, so the connection is dropped when the button is
    // destroyed.
    connect(command, &QAction::changed, button, follow);
    // The menu goes away before the command runs, so that its dialogs come up alone.
    connect(button, &QToolButton::clicked, this, [this, command] {
        m_applicationMenu->close();
        command->trigger();
    });
    return button;
}

void Ribbon::buildApplicationMenu() {
    m_applicationMenu = new QMenu(m_applicationButton);
    m_applicationMenu->setObjectName(QStringLiteral("applicationMenu"));
    // Forwarded as the Ribbon's own signal so code outside can act just before the menu opens.
    connect(m_applicationMenu, &QMenu::aboutToShow, this, &Ribbon::applicationMenuAboutToShow);

    auto* panel = new QWidget(m_applicationMenu);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(4, 4, 4, 4);
    auto* columns = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->setSpacing(0);
    for (Command id : {Command::NewWork, Command::OpenWork, Command::SaveWork, Command::SaveWorkAs})
        left->addWidget(menuButton(id, true));
    left->addWidget(separatorLine(Qt::Horizontal, panel));
    left->addWidget(menuButton(Command::Print, true));
    left->addWidget(menuButton(Command::Settings, true));
    left->addStretch();
    columns->addLayout(left);
    columns->addWidget(separatorLine(Qt::Vertical, panel));

    auto* recent = new QVBoxLayout;
    recent->setSpacing(0);
    auto* heading = new QLabel(tr("最近使ったドキュメント"), panel);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    recent->addWidget(heading);
    recent->addWidget(separatorLine(Qt::Horizontal, panel));
    // Button n is made for recentFileCommand(n), so m_recentButtons index and command index stay
    // paired for showRecentFiles.
    for (int n = 0; n < kRecentFileCount; ++n) {
        QToolButton* button = menuButton(recentFileCommand(n), false);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        m_recentButtons.append(button);
        recent->addWidget(button, 0, Qt::AlignLeft);
    }
    recent->addStretch();
    auto* recentColumn = new QWidget(panel);
    recentColumn->setLayout(recent);
    recentColumn->setFixedWidth(kRecentListWidth);
    columns->addWidget(recentColumn);
    layout->addLayout(columns);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    for (Command id : {Command::About, Command::Exit}) {
        QToolButton* button = menuButton(id, false);
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        bottom->addWidget(button);
    }
    layout->addWidget(separatorLine(Qt::Horizontal, panel));
    layout->addLayout(bottom);

    // The whole panel goes into the menu as a single QWidgetAction, so the menu shows this
    // two-column layout instead of ordinary action rows.
    auto* content = new QWidgetAction(m_applicationMenu);
    content->setDefaultWidget(panel);
    m_applicationMenu->addAction(content);
}

// Must be called after the recent-file actions change visibility, because menu buttons do not
// follow visibility themselves.
void Ribbon::showRecentFiles() {
    for (int n = 0; n < m_recentButtons.size(); ++n)
        m_recentButtons[n]->setVisible(m_commands.action(recentFileCommand(n))->isVisible());
}

QToolButton* Ribbon::addPanelToggle(QAction* toggle) {
    auto* button = new QToolButton(this);
    button->setDefaultAction(toggle);
    button->setAutoRaise(true);
    button->setIconSize(QSize(kSmallIcon, kSmallIcon));
    // Before the menu and help buttons, which stay at the far right.
    auto* row = static_cast<QHBoxLayout*>(m_tabs->parentWidget()->layout());
    // With the tab row's nine items, the first toggle goes in at index 7, just before
    // ToggleRibbon; the second, with ten items, at index 8, so toggles appear in call order.
    row->insertWidget(row->count() - 2, button);
    return button;
}

QWidget* Ribbon::buildCategory() {
    auto* page = new QFrame(this);
    page->setObjectName(QStringLiteral("ribbonCategory"));
    page->setFrameShape(QFrame::StyledPanel);
    auto* row = new QHBoxLayout(page);
    row->setContentsMargins(3, 3, 3, 3);
    row->setSpacing(3);
    // Elements of a braced list are evaluated left to right, so the panels are built, stored in
    // m_panels and laid out as view, edit, marker.
    for (RibbonPanel* panel : {buildViewPanel(), buildEditPanel(), buildMarkerPanel()}) {
        // The panels were created with the Ribbon as parent and are moved under the category page
        // here.
        panel->setParent(page);
        m_panels.append(panel);
        row->addWidget(panel);
    }
    row->addStretch();
    return page;
}

RibbonPanel* Ribbon::buildViewPanel() {
    auto* panel = new RibbonPanel(tr("表示"), this);
    panel->addLarge(m_commands.action(Command::LinkedScrolling));
    panel->addLarge(m_commands.action(Command::LinkLines));
    panel->addSeparator();
    panel->addColumn({smallButton(Command::ReferencePointToTop), smallButton(Command::ListTop),
                      smallButton(Command::ListEnd)});
    panel->addSeparator();
    panel->addLarge(m_commands.action(Command::DocumentInfo));
    QToolButton* console = panel->addLarge(m_commands.action(Command::SearchReplace));
    auto* hits = new QMenu(console);
    hits->addAction(m_commands.action(Command::HitToTop));
    hits->addAction(m_commands.action(Command::ClearHit));
    hits->addSeparator();
    hits->addAction(m_commands.action(Command::TakeBackRewrite));
    console->setMenu(hits);
    // MenuButtonPopup splits the button: its main part triggers SearchReplace and its arrow opens
    // the hit commands.
    console->setPopupMode(QToolButton::MenuButtonPopup);
    return panel;
}

RibbonPanel* Ribbon::buildEditPanel() {
    auto* panel = new RibbonPanel(tr("編集"), this);
    panel->addLarge(m_commands.action(Command::BinaryEditor));
    panel->addSeparator();

    m_colorButton = new ColorButton(m_colorChooser, panel);
    m_colorButton->setObjectName(QStringLiteral("colorButton"));
    m_colorButton->setDefaultAction(m_commands.action(Command::PenOtherColor));
    m_colorButton->setColor(m_colorButton->color());
    // Pens in columns of three, as the ribbon stacks small buttons, the colour button last.
    auto* pens = new QGridLayout;
    pens->setSpacing(1);
    const Command order[] = {Command::PenYellow, Command::PenBlue,   Command::PenRed,
                             Command::PenGreen,  Command::PenGray,   Command::PenCyan,
                             Command::PenSilver, Command::PenMagenta};
    // i % 3 gives the row and i / 3 the column, filling columns of three; PenSilver (i 6) lands at
    // row 0, column 2 and PenMagenta (i 7) at row 1, column 2, leaving cell (2, 2) for the colour
    // button.
    for (int i = 0; i < 8; ++i)
        pens->addWidget(smallButton(order[i]), i % 3, i / 3);
    pens->addWidget(m_colorButton, 2, 2);
    auto* penBlock = new QWidget(panel);
    penBlock->setLayout(pens);
    panel->addColumn({penBlock});
    panel->addSeparator();
    panel->addColumn({smallButton(Command::NormalMode), smallButton(Command::ModifyMode),
                      smallButton(Command::ValueCheckMode)});
    panel->addSeparator();

    // Builds a caption plus ValueBox row and stores the box through the reference into m_bigEndian
    // or m_littleEndian.
    const auto valueRow = [panel](const QString& label, Command id, ValueBox*& box) {
        auto* row = new QWidget(panel);
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* caption = new QLabel(label, row);
        // Both captions get at least the width of "Big..." plus 4, so the two value boxes start at
        // the same x.
        caption->setMinimumWidth(caption->fontMetrics().horizontalAdvance(tr("Big...")) + 4);
        layout->addWidget(caption);
        box = new ValueBox(commandToolTip(id), row);
        box->setStatusTip(commandDescription(id));
        layout->addWidget(box);
        return row;
    };
    panel->addColumn({valueRow(tr("Big..."), Command::BigEndianValue, m_bigEndian),
                      valueRow(tr("Little"), Command::LittleEndianValue, m_littleEndian)});
    return panel;
}

RibbonPanel* Ribbon::buildMarkerPanel() {
    auto* panel = new RibbonPanel(tr("マーカ"), this);
    auto* numberRow = new QWidget(panel);
    auto* layout = new QHBoxLayout(numberRow);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(tr("マーカ№"), numberRow));
    m_markerNumber = new MarkerNumberBox(numberRow);
    m_markerNumber->setToolTip(commandToolTip(Command::MarkerNumber));
    m_markerNumber->setStatusTip(commandDescription(Command::MarkerNumber));
    layout->addWidget(m_markerNumber);
    panel->addColumn({numberRow, smallButton(Command::MarkerToTop, true),
                      smallButton(Command::RefindMarkers, true)});
    panel->addSeparator();
    panel->addColumn({smallButton(Command::ClearAllMarkers, true),
                      smallButton(Command::MarkerList, true),
                      smallButton(Command::BulkRemarks, true)});
    panel->addSeparator();
    panel->addLarge(m_commands.action(Command::LayDescription));
    return panel;
}

// updateGeometry makes the parent layout re-read the fixed-height size hint, so the freed height
// is given back; setting the same state again just repeats the same steps.
void Ribbon::setMinimized(bool minimized) {
    m_minimized = minimized;
    m_category->setVisible(!minimized);
    updateGeometry();
}

} // namespace byzel
