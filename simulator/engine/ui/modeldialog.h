// The model dialog: six boxes, one per selectable chip, the chosen one in
// light green; Select applies, Cancel leaves everything as it was.  The
// choice stays in the dialog until Select, so Cancel keeps the model.  By
// keys: Up and Down move the choice, Enter selects (Select has the focus
// and is the default button), Escape cancels.
#pragma once

#include "simulator/engine/models.h"

#include <QDialog>

#include <array>
#include <optional>

class QLabel;
class QPushButton;

namespace lurvex {

class ModelDialog : public QDialog {
public:
    explicit ModelDialog(int current, QWidget* parent = nullptr);

    // The model to set up after Select; nothing after Cancel.
    std::optional<int> selected() const { return selected_; }
    QLabel* option(int i) const { return opcija_[static_cast<size_t>(i)]; }
    QPushButton* selectbutton() const { return select_; }
    QPushButton* cancelbutton() const { return cancel_; }
    void choose(int i);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void markmodel();

    std::array<QLabel*, selectablemodels> opcija_{};
    QPushButton* select_;
    QPushButton* cancel_;
    int chosen_;
    std::optional<int> selected_;
};

}  // namespace lurvex
