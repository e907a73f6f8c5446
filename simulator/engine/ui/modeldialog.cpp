#include "simulator/engine/ui/modeldialog.h"

#include "simulator/engine/models.h"
#include "simulator/engine/ui/registerview.h"
#include "simulator/windows/windowframe.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace lurvex {

namespace {
constexpr Rgb chosencolour{192, 255, 192};

QString stylesheet(Rgb c)
{
    return QStringLiteral("QLabel { background-color: rgb(%1,%2,%3); border: 1px solid black; }")
        .arg(c.r)
        .arg(c.g)
        .arg(c.b);
}
}  // namespace

ModelDialog::ModelDialog(int current, QWidget* parent)
    // Only the hints named here: a title and a close button, no minimise
    // or maximise button.
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      chosen_(current)
{
    setWindowTitle("Select Microcontroller");
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    for (int i = 0; i < selectablemodels; ++i) {
        auto* label = new QLabel(QString::fromUtf8(mcumodels[static_cast<size_t>(i)].name.data(),
                                                   static_cast<int>(mcumodels[static_cast<size_t>(i)].name.size())),
                                 this);
        label->setAlignment(Qt::AlignCenter);
        label->setMinimumSize(160, 26);
        label->installEventFilter(this);
        layout->addWidget(label);
        opcija_[static_cast<size_t>(i)] = label;
    }
    auto* buttons = new QHBoxLayout;
    cancel_ = new QPushButton("Cancel", this);
    select_ = new QPushButton("Select", this);
    buttons->addWidget(cancel_);
    buttons->addWidget(select_);
    select_->setDefault(true);
    select_->setFocus();
    select_->installEventFilter(this);
    cancel_->installEventFilter(this);
    layout->addLayout(buttons);
    setStyleSheet(QStringLiteral("QDialog { background-color: rgb(%1,%2,%3); }")
                      .arg(colour::window.r)
                      .arg(colour::window.g)
                      .arg(colour::window.b));

    connect(cancel_, &QPushButton::clicked, this, [this] { reject(); });
    // The main window lets the events run once the dialog is gone.
    connect(select_, &QPushButton::clicked, this, [this] {
        selected_ = chosen_;
        accept();
    });
    markmodel();
    setMinimumWidth(titlewidth(windowTitle()));
    adjustSize();
    setFixedSize(size());  // not to be resized, nor maximised
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void ModelDialog::choose(int i)
{
    chosen_ = i;
    markmodel();
}

// Up and Down move the choice from either button, which would otherwise
// take them to move the focus; Left and Right stay the buttons' own.
bool ModelDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && (watched == select_ || watched == cancel_)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool plain = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        if (plain && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
            choose(steppedmodel(chosen_, key->key() == Qt::Key_Down ? 1 : -1));
            return true;
        }
    }
    if (event->type() == QEvent::MouseButtonPress) {
        for (int i = 0; i < selectablemodels; ++i)
            if (watched == opcija_[static_cast<size_t>(i)]) {
                choose(i);
                return true;
            }
    }
    return QDialog::eventFilter(watched, event);
}

void ModelDialog::markmodel()
{
    for (int i = 0; i < selectablemodels; ++i)
        opcija_[static_cast<size_t>(i)]->setStyleSheet(stylesheet(i == chosen_ ? chosencolour : colour::white));
}

}  // namespace lurvex
