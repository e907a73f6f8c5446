#include "programmer/app/ui/value_form.h"

#include "platform/services.h"
#include "programmer/app/fill_rules.h"
#include "programmer/app/ui/language_apply.h"
#include "programmer/app/ui/progress_form.h"
#include "programmer/app/ui/window_buttons.h"
#include "programmer/editor/ui/qt_code_page.h"
#include "programmer/lang/lang.h"

#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QValidator>

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

namespace brennik {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Keeps of whatever is put into a decimal or hexadecimal field (typed,
// pasted, dropped or composed) only what its key filter lets through.
class FieldFilter : public QValidator {
public:
    FieldFilter(bool hex, QObject* parent) : QValidator(parent), hex_(hex) {}
    State validate(QString& input, int& pos) const override
    {
        input = QString::fromStdU16String(FieldText(input.toStdU16String(), hex_, pos));
        return Acceptable;
    }

private:
    bool hex_;
};

constexpr QStringView kDecimalDigits = u"0123456789";
constexpr QStringView kHexDigits = u"0123456789ABCDEF";

// The width a field needs to show `count` of the widest of `chars` whole,
// with the frame and margins its style draws around the text.
int FieldWidth(const QLineEdit* e, QStringView chars, int count)
{
    const QFontMetrics metrics = e->fontMetrics();
    int widest = 0;
    for (QChar c : chars) widest = std::max(widest, metrics.horizontalAdvance(c));
    const QMargins margins = e->textMargins();
    // The line edit keeps 2 pixels either side of its text, and the cursor
    // after the last character takes one more.
    const int text = count * widest + margins.left() + margins.right() + 2 * 2 + 1;
    QStyleOptionFrame frame;
    frame.initFrom(e);
    frame.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, e) : 0;
    frame.midLineWidth = 0;
    frame.state |= QStyle::State_Sunken;
    return e->style()->sizeFromContents(QStyle::CT_LineEdit, &frame, QSize(text, e->height()), e).width();
}

// A Qt key as the fields' rules name it (TFieldKeyName).
int FieldKeyName(int qtKey)
{
    if ((qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) || (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)) return qtKey;
    switch (qtKey) {
    case Qt::Key_Backspace: return fkBackspace;
    case Qt::Key_Delete: return fkDelete;
    case Qt::Key_Insert: return fkInsert;
    case Qt::Key_Left: return fkLeft;
    case Qt::Key_Right: return fkRight;
    case Qt::Key_Home: return fkHome;
    case Qt::Key_End: return fkEnd;
    default: return fkOther;
    }
}

}  // namespace

bool KeyChangesNothing(TFieldKind field, const QKeyEvent& key)
{
    const Qt::KeyboardModifiers held = key.modifiers();
    const TKeyModifiers modifiers{.Control = bool(held & Qt::ControlModifier),
                                  .Alt = bool(held & Qt::AltModifier),
                                  .Meta = bool(held & Qt::MetaModifier)};
    return FieldKeyFor(field, FieldKeyName(key.key()), key.text().toStdU16String(), modifiers) == TFieldKey::Nothing;
}

ValueDialog::ValueDialog(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName("Form8");
    setFont(FormFont());
    GroupBox1 = new QGroupBox(this);
    GroupBox1->setObjectName("GroupBox1");
    GroupBox1->setGeometry(8, 6, 184, 112);
    auto field = [](QGroupBox* box, const char* label, const char* edit, int y, QLabel*& l, QLineEdit*& e) {
        l = new QLabel(box);
        l->setObjectName(label);
        l->setGeometry(8, y + 3, 108, 16);   // room for the longest language's "Hexadecimal"
        e = new QLineEdit(box);
        e->setObjectName(edit);
        e->setGeometry(116, y, 60, 21);
    };
    field(GroupBox1, "Label1", "Edit1", 20, Label1, Edit1);
    field(GroupBox1, "Label2", "Edit2", 50, Label2, Edit2);
    field(GroupBox1, "Label3", "Edit3", 80, Label3, Edit3);
    GroupBox2 = new QGroupBox(this);
    GroupBox2->setObjectName("GroupBox2");
    GroupBox2->setGeometry(200, 6, 104, 112);
    auto range = [this](const char* label, const char* edit, int y, QLabel*& l, QLineEdit*& e) {
        l = new QLabel(GroupBox2);
        l->setObjectName(label);
        l->setGeometry(8, y, 88, 16);
        e = new QLineEdit(GroupBox2);
        e->setObjectName(edit);
        e->setGeometry(8, y + 16, 88, 21);
        e->installEventFilter(this);
    };
    range("Label4", "Edit4", 20, Label4, Edit4);   // below the group's title
    range("Label5", "Edit5", 62, Label5, Edit5);
    Button1 = new QPushButton(this);
    Button1->setObjectName("Button1");
    Button1->setDefault(true);
    Button2 = new QPushButton(this);
    Button2->setObjectName("Button2");
    connect(Button1, &QPushButton::clicked, this, &ValueDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    for (QLineEdit* e : {Edit1, Edit2, Edit3}) e->installEventFilter(this);
    connect(Edit1, &QLineEdit::textEdited, this, [this] { Follow(1); });
    connect(Edit2, &QLineEdit::textEdited, this, [this] { Follow(2); });
    connect(Edit3, &QLineEdit::textEdited, this, [this] { Follow(3); });
    // An address beyond 32 bits is said as it is typed, as a value is.
    for (int field : {4, 5}) {
        connect(field == 4 ? Edit4 : Edit5, &QLineEdit::textEdited, this, [this, field](const QString& text) {
            const TFieldValue v = FieldValue(field);
            if (!text.isEmpty() && !v.Holds()) platform::showError(v.Problem);
        });
    }
    Edit1->setValidator(new FieldFilter(false, Edit1));
    for (QLineEdit* e : {Edit2, Edit4, Edit5}) e->setValidator(new FieldFilter(true, e));
    ApplyTexts();
    Prepare("", 0, false);
}

void ValueDialog::ApplyTexts()
{
    GroupBox1->setTitle(Q(LangText(216)));
    Label1->setText(Q(LangText(217)));
    Label2->setText(Q(LangText(218)));
    Label3->setText(Q(LangText(219)));
    GroupBox2->setTitle(Q(LangText(220)));
    Label4->setText(Q(LangText(221)));
    Label5->setText(Q(LangText(222)));
    Button1->setText(Q(LangText(209)));
    Button2->setText(Q(LangText(195)));
}

void ValueDialog::Prepare(const std::string& caption, uint32_t value, bool range, int defaultTo)
{
    setWindowTitle(Q(caption));
    const TValueFields f = FieldsFor(value);
    Edit1->setText(Q(f.Decimal));
    Edit2->setText(Q(f.Hex));
    Edit3->setText(CodePageText(f.Char, WindowCodePage()));
    edited_ = 1;
    range_ = range;
    GroupBox2->setVisible(range);
    // The value fields stand right of the longest label, with a gap; the
    // window is 200 or 312 wide unless its groups or its title need more.
    int labels = 108;
    for (QLabel* l : {Label1, Label2, Label3})
        labels = std::max(labels, l->fontMetrics().horizontalAdvance(l->text()) + 6);
    // Each field shows its largest value whole in the dialog's font.
    const int values = std::max({60, FieldWidth(Edit1, kDecimalDigits, 10), FieldWidth(Edit2, kHexDigits, 8)});
    for (auto [l, e] : {std::pair{Label1, Edit1}, std::pair{Label2, Edit2}, std::pair{Label3, Edit3}}) {
        l->resize(labels, l->height());
        e->setGeometry(8 + labels, e->y(), values, e->height());
    }
    GroupBox1->resize(8 + labels + values + 8, GroupBox1->height());
    const int addresses = std::max(88, FieldWidth(Edit4, kHexDigits, 8));
    for (QWidget* w : {static_cast<QWidget*>(Label4), static_cast<QWidget*>(Edit4), static_cast<QWidget*>(Label5),
                       static_cast<QWidget*>(Edit5)})
        w->resize(addresses, w->height());
    GroupBox2->setGeometry(GroupBox1->x() + GroupBox1->width() + 8, GroupBox2->y(), 8 + addresses + 8,
                           GroupBox2->height());
    const QWidget* last = range ? GroupBox2 : GroupBox1;
    const int width = std::max({range ? 312 : 200, last->x() + last->width() + 8, TitleBarWidth(windowTitle())});
    setFixedSize(width, 160);
    Button1->setGeometry(width - 172, 126, 75, 25);
    Button2->setGeometry(width - 90, 126, 75, 25);
    if (range) {
        Edit4->setText("0000");
        char buf[16];
        std::snprintf(buf, sizeof buf, "%04X", unsigned(defaultTo));
        Edit5->setText(buf);
    }
}

TFieldValue ValueDialog::FieldValue(int field) const
{
    switch (field) {
    case 1: return DecimalFieldValue(Edit1->text().toStdString());
    case 2: return HexFieldValue(Edit2->text().toStdString());
    case 3: {
        const TzqCodePage page = WindowCodePage();
        return CharFieldValue(Edit3->text().toStdU32String(), [page](char32_t c) { return CodePageByte(c, page); });
    }
    case 4: return HexFieldValue(Edit4->text().toStdString());
    default: return HexFieldValue(Edit5->text().toStdString());
    }
}

void ValueDialog::Follow(int field)
{
    edited_ = field;
    QLineEdit* const fields[] = {Edit1, Edit2, Edit3};
    if (fields[field - 1]->text().isEmpty()) {
        for (QLineEdit* e : fields) e->clear();
        return;
    }
    const TFieldValue v = FieldValue(field);
    if (!v.Holds()) {
        platform::showError(v.Problem);
        return;
    }
    const TValueFields f = FieldsWritten(v.Value, Mask);
    if (field != 1) Edit1->setText(Q(f.Decimal));
    if (field != 2) Edit2->setText(Q(f.Hex));
    if (field != 3) Edit3->setText(CodePageText(f.Char, WindowCodePage()));
}

void ValueDialog::accept()
{
    // The decimal field is what is written; the field it follows, From and
    // To must hold values too.
    std::vector<int> checked = {1};
    if (edited_ != 1) checked.push_back(edited_);
    if (range_) checked.insert(checked.end(), {4, 5});
    std::vector<TFieldValue> values;
    for (int field : checked) values.push_back(FieldValue(field));
    const TFieldProblem problem = FirstFieldProblem(values);
    if (problem.Field == 0) {
        QDialog::accept();
        return;
    }
    platform::showError(problem.Message);
    QLineEdit* const fields[] = {Edit1, Edit2, Edit3, Edit4, Edit5};
    fields[checked[size_t(problem.Field - 1)] - 1]->setFocus(Qt::OtherFocusReason);
}

bool ValueDialog::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::FocusIn) {
        if (watched == Edit1) FocusedEdit = 1;
        if (watched == Edit2) FocusedEdit = 2;
        if (watched == Edit3) FocusedEdit = 3;
    }
    // A key that changes no field (a character the field's filter discards,
    // any key held with Alt or Meta, a Ctrl key that is not the field's)
    // leaves the field as it was, a selection too; the others go on to the
    // field.
    if (e->type() == QEvent::KeyPress &&
        (watched == Edit1 || watched == Edit2 || watched == Edit3 || watched == Edit4 || watched == Edit5)) {
        const TFieldKind kind = watched == Edit1   ? TFieldKind::Decimal
                                : watched == Edit3 ? TFieldKind::Char
                                                   : TFieldKind::Hex;
        if (KeyChangesNothing(kind, *static_cast<QKeyEvent*>(e))) return true;
    }
    return QDialog::eventFilter(watched, e);
}

void ValueDialog::showEvent(QShowEvent* event)
{
    // Over the main window at every opening, the first one too.
    CentreOver(this, parentWidget());
    QDialog::showEvent(event);
    (FocusedEdit == 2 ? Edit2 : FocusedEdit == 3 ? Edit3 : Edit1)->setFocus();
}

}  // namespace brennik
