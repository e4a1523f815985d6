/*
 * Puts the icon in the system tray and owns the panel and sub-pane windows, which are built on
 * first use, placed on the screen and then reused until the application quits. Clicks on the icon
 * and loss of focus are reported to the controller, and the windows follow when its signals come
 * back. A notice is the exception: it brings the panel window up even while the panel counts as
 * closed. With a review window set, placement follows that window and losing focus closes nothing.
 */
#include "TrayItem.h"

#include "MenuBar.h"
#include "Symbols.h"
#include "TrayPlacement.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QPainter>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QScreen>
#include <QSvgRenderer>
#include <QSystemTrayIcon>
#include <QTimer>
#include <cstdio>

namespace {

const char kPanelQml[] = "qrc:/qt/qml/Datewright/Tray/MenuBarPanel.qml";
const char kSubpaneQml[] = "qrc:/qt/qml/Datewright/Tray/MenuBarFolderPane.qml";

void reviewLog(const QString& line)
{
    std::fprintf(stderr, "%s\n", line.toUtf8().constData());
}

QString yesNo(bool b)
{
    return b ? QStringLiteral("yes") : QStringLiteral("no");
}

} // namespace

TrayItem& TrayItem::shared()
{
    static TrayItem* instance = new TrayItem(MenuBar::shared(), QCoreApplication::instance());
    return *instance;
}

TrayItem* TrayItem::create(QQmlEngine*, QJSEngine*)
{
    // A QML engine takes ownership of the singleton its factory returns and would delete it with
    // itself; this instance belongs to the application object.
    QQmlEngine::setObjectOwnership(&shared(), QQmlEngine::CppOwnership);
    return &shared();
}

TrayItem::TrayItem(MenuBar& controller, QObject* parent) : QObject(parent), controller_(controller)
{
    // The icon and the windows go while the application and the QML engine
    // they were made with still exist (this object outlives both).
    if (QCoreApplication* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, [this] {
            icon_.reset();
            subpane_.reset();
            panel_.reset();
        });
    connect(&controller_, &MenuBar::rootShowRequested, this, &TrayItem::showPanel);
    connect(&controller_, &MenuBar::subpaneShowRequested, this, &TrayItem::showSubpane);
    connect(&controller_, &MenuBar::subpaneCloseRequested, this, &TrayItem::closeSubpane);
    connect(&controller_, &MenuBar::closeAllRequested, this, &TrayItem::closeAll);
    // A notice after the icon went is shown where the panel was.
    connect(&controller_, &MenuBar::noticeChanged, this, [this] {
        // Clearing the notice hides the window only if it was up for the notice alone; an open
        // panel stays.
        if (controller_.notice().isEmpty()) {
            if (!controller_.panelOpen() && panel_)
                panel_->hide();
            return;
        }
        if (QQuickView* v = view(panel_, kPanelQml, true)) {
            v->show();
            v->raise();
        }
    });
}

TrayItem::~TrayItem() = default;

bool TrayItem::available() const
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

QString TrayItem::absentReason() const
{
    if (available())
        return {};
    return QStringLiteral("This desktop has no system tray, so the tray icon cannot be shown. Watched folders "
                          "work the same from the Watched Folders pane.");
}

QIcon TrayItem::iconImage()
{
    // 20 by 16, drawn at twice the size: the folder, a disc punched out of its
    // lower right corner, and the clock in it.
    const qreal scale = 2;
    QImage image(QSize(20, 16) * scale, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.scale(scale, scale);
    p.setRenderHint(QPainter::Antialiasing);
    const auto draw = [&p](const QString& symbol, const QRectF& where) {
        QSvgRenderer svg(Symbols::source(symbol).mid(3)); // "qrc:/…" → ":/…"
        if (!svg.isValid())
            return false;
        svg.render(&p, where);
        return true;
    };
    if (!draw(QStringLiteral("folder"), QRectF(0, 1, 16, 13)))
        return {};
    // DestinationOut erases by the brush's alpha, so its colour does not matter. The disc and the
    // clock share the centre (15, 11); with widths 13 and 10 a clear ring of 1.5 units is left
    // around the clock.
    p.setCompositionMode(QPainter::CompositionMode_DestinationOut);
    p.setBrush(Qt::black);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(8.5, 4.5, 13, 13));
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (!draw(QStringLiteral("clock"), QRectF(10, 6, 10, 10)))
        return {};
    // One neutral tone, legible on light and dark panels.
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    // SourceIn keeps the alpha drawn so far and replaces the colour, so the symbols' own colours
    // do not show and their smooth edges remain.
    p.fillRect(QRectF(0, 0, 20, 16), QColor(0x8c, 0x8c, 0x8c));
    p.end();
    // Set after painting: a painter begun on an image with this ratio would apply it on top of
    // p.scale. The 40 by 32 pixels then count as 20 by 16.
    image.setDevicePixelRatio(scale);
    return QIcon(QPixmap::fromImage(image));
}

void TrayItem::show()
{
    if (icon_)
        return;
    icon_ = std::make_unique<QSystemTrayIcon>(iconImage());
    icon_->setToolTip(QStringLiteral("Datewright"));
    connect(icon_.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick ||
            reason == QSystemTrayIcon::Context) {
            // The press that clicked the icon has already closed an open panel
            // by taking the focus from it: that click means "close", not "open again".
            if (!controller_.panelOpen() && sinceFocusClose_.isValid() && sinceFocusClose_.elapsed() < 500)
                return;
            // Stored before the toggle, because showPanel runs inside it and reads anchor_.
            anchor_ = trayAnchor(icon_->geometry(), QCursor::pos());
            controller_.togglePanel();
        }
    });
    icon_->show();
    emit shownChanged();
}

void TrayItem::hide()
{
    // Goes through the controller, so that its open state is reset with the windows, and runs even
    // without an icon, since the panel can be open without one.
    controller_.closeAll();
    if (!icon_)
        return;
    icon_->hide();
    icon_.reset();
    emit shownChanged();
}

// Returns the window in `slot`, building it on first use. If the QML cannot be loaded, the errors
// go to stderr, nullptr comes back and `slot` stays empty, so the next request tries again.
QQuickView* TrayItem::view(std::unique_ptr<QQuickView>& slot, const char* qmlFile, bool takesFocus)
{
    if (slot)
        return slot.get();
    if (!qml_) {
        qml_ = new QQmlEngine(this);
        qml_->addImportPath(QStringLiteral("qrc:/qt/qml"));
    }
    auto v = std::make_unique<QQuickView>(qml_, nullptr);
    Qt::WindowFlags flags = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;
    if (!takesFocus)
        flags |= Qt::WindowDoesNotAcceptFocus;
    v->setFlags(flags);
    v->setTitle(QStringLiteral("Datewright"));
    v->setResizeMode(QQuickView::SizeViewToRootObject);
    // Initial properties apply while the root object is created, so they have to be set before
    // setSource.
    v->setInitialProperties({{QStringLiteral("controller"), QVariant::fromValue(&controller_)}});
    v->setSource(QUrl(QString::fromLatin1(qmlFile)));
    if (v->status() != QQuickView::Ready) {
        for (const QQmlError& e : v->errors())
            std::fprintf(stderr, "%s\n", e.toString().toUtf8().constData());
        return nullptr;
    }
    slot = std::move(v);
    return slot.get();
}

QRect TrayItem::screenAround(const QRect& anchor) const
{
    QScreen* screen = QGuiApplication::screenAt(anchor.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

void TrayItem::showPanel()
{
    QQuickView* v = view(panel_, kPanelQml, true);
    if (!v)
        return;
    if (!watchingFocus_) {
        watchingFocus_ = true;
        connect(v, &QWindow::activeChanged, this, [this] {
            // Closed by a click elsewhere, as a menu is; not while it is looked at for review.
            if (panel_->isActive())
                return;
            // Asked one turn of the event loop later, so that focus has settled on its new window.
            // Focus that went to another application gives nullptr and counts as elsewhere; after
            // an ordinary close panelOpen() is already false and nothing happens.
            QTimer::singleShot(0, this, [this] {
                QWindow* focus = QGuiApplication::focusWindow();
                if (reviewAnchor_ || !controller_.panelOpen() || focus == panel_.get() ||
                    (subpane_ && focus == subpane_.get()))
                    return;
                // Read by the icon's click handler: a click 120 ms later belongs to this closing
                // and is ignored, one after 700 ms opens the panel.
                sinceFocusClose_.start();
                controller_.closeAll();
            });
        });
    }
    // Every opening starts on the menu.
    if (QQuickItem* root = v->rootObject())
        root->setProperty("face", QStringLiteral("menu"));
    QRect anchor = anchor_;
    if (reviewAnchor_) {
        const QRect w = reviewAnchor_->geometry();
        // A window at x 100 and 800 wide has right() 899, which puts the 20 wide anchor at x 839
        // along its top edge.
        anchor = QRect(w.right() - 60, w.top(), 20, 1);
    } else if (!anchor.isValid()) {
        anchor = trayAnchor(icon_ ? icon_->geometry() : QRect(), QCursor::pos());
    }
    const QSize size = v->size().isEmpty() ? QSize(286, 220) : v->size();
    v->setPosition(popupBeside(anchor, size, screenAround(anchor)));
    v->show();
    v->raise();
    v->requestActivate();
}

void TrayItem::showSubpane()
{
    QQuickView* v = view(subpane_, kSubpaneQml, false);
    if (!v || !panel_)
        return;
    const QSize size = v->size().isEmpty() ? QSize(320, 300) : v->size();
    const QRectF row = controller_.model()->discloseFrame();
    if (reviewAnchor_) {
        const QRect w = reviewAnchor_->geometry();
        v->setPosition(w.center() - QPoint(size.width() / 2, size.height() / 2));
    } else {
        v->setPosition(subpaneBeside(panel_->geometry(), row, size, screenAround(panel_->geometry())));
    }
    v->show();
    v->raise();
    if (reviewAnchor_)
        reviewLog(QStringLiteral("[menu panel] subpane shown=%1 anchor={{%2, %3}, {%4, %5}}")
                      .arg(yesNo(v->isVisible()))
                      .arg(row.x())
                      .arg(row.y())
                      .arg(row.width())
                      .arg(row.height()));
}

void TrayItem::closeSubpane()
{
    if (subpane_)
        subpane_->hide();
}

void TrayItem::closeAll()
{
    closeSubpane();
    // A panel showing a notice stays up until the notice is cleared, which hides it through
    // noticeChanged.
    if (panel_ && controller_.notice().isEmpty())
        panel_->hide();
}

void TrayItem::openForReview(QWindow* mainWindow)
{
    if (qgetenv("DATEWRIGHT_MENU_PANEL") != "1")
        return;
    if (!mainWindow) {
        reviewLog(QStringLiteral("[menu panel] no main window to anchor to yet"));
        return;
    }
    // Set first, because showPanel, run directly by the signal from showRoot, takes its place from
    // it. The QPointer turns null when that window is destroyed, and the usual placement and
    // closing on lost focus return.
    reviewAnchor_ = mainWindow;
    controller_.showRoot();
    reviewLog(QStringLiteral("[menu panel] item=%1 shown=%2 windows=%3")
                  .arg(yesNo(icon_ != nullptr))
                  .arg(yesNo(panel_ && panel_->isVisible()))
                  .arg(QGuiApplication::topLevelWindows().size()));
}
