/*
 * Shows the chosen colour on a button and offers the others in a popup built anew at each opening.
 * Clicks and keys in the popup both end in chooseEntry, which closes it, changes the selection in
 * ColorPickerEntries, refreshes the button through showValue and emits colorChanged. The entry
 * number ties the parts together: it is the index into the stored colours as well as the position
 * in the popup's list of buttons. Setting a colour from code takes the same path without the
 * signal.
 */
#include "app/ColorPicker.h"

#include "settings/ColorNames.h"
#include "settings/Colors.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QKeyEvent>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QPainter>
#include <QStyleOptionButton>
#include <algorithm>

namespace velbo {

namespace {

// The value is read as ARGB with its alpha kept; the QColor constructor taking a QRgb would make
// it opaque.
QColor toQColor(Color c)
{
    return QColor::fromRgba(QRgb(c));
}

// One colour field of the drop-down.
class Swatch : public QAbstractButton {
public:
    Swatch(Color color, bool current, QWidget *parent) : QAbstractButton(parent), m_color(color), m_current(current)
    {
        setFixedSize(20, 20);
        setToolTip(germanColorName(color));
        setAccessibleName(germanColorName(color));
        // The keyboard focus must stay on the drop-down frame, whose keyPressEvent moves the
        // highlight.
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // In the 20 by 20 field the outline runs from pixel 2 to 17, which leaves two pixels on
        // each side for the extra frames drawn below.
        const QRect r = rect().adjusted(2, 2, -3, -3);
        p.fillRect(r, toQColor(m_color));
        // Set by DropDown::highlight, which treats swatches and push buttons alike through this
        // property.
        const bool highlighted = property("highlighted").toBool();
        p.setPen(underMouse() || m_current || highlighted ? palette().highlight().color() : QColor(0x80, 0x80, 0x80));
        p.drawRect(r);
        if (m_current || highlighted)
            p.drawRect(rect().adjusted(0, 0, -1, -1));
        if (highlighted)
            p.drawRect(rect().adjusted(1, 1, -2, -2));
    }
    // The outline colour depends on underMouse(), so entering and leaving need a repaint.
    void enterEvent(QEnterEvent *) override { update(); }
    void leaveEvent(QEvent *) override { update(); }

private:
    Color m_color;
    bool m_current;
};

// The drop-down: the entries in a grid, one of them highlighted for the
// keyboard. Entry 0 is "Automatisch", 1 to 40 the colours eight to a row,
// 41 "Weitere Farben…".
class DropDown : public QFrame {
public:
    DropDown(ColorPicker *picker) : QFrame(picker, Qt::Popup), m_picker(picker) {}

    QList<QAbstractButton *> entries;
    int highlighted = 0;

    // Moves the highlight and holds it at the ends, so Left on entry 0 stays there. The entries
    // must be filled in first: clamp needs an upper bound that is not below 0.
    void highlight(int entry)
    {
        highlighted = std::clamp(entry, 0, int(entries.size()) - 1);
        for (int e = 0; e < entries.size(); ++e) {
            QAbstractButton *b = entries[e];
            b->setProperty("highlighted", e == highlighted);
            if (auto *push = qobject_cast<QPushButton *>(b))
                push->setFlat(e != highlighted);
            b->update();
        }
        // The real focus never leaves the frame, so assistive tools are told of the highlighted
        // entry explicitly.
        QAccessibleEvent focus(entries[highlighted], QAccessible::Focus);
        QAccessible::updateAccessibility(&focus);
    }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        const int last = int(entries.size()) - 1; // "Weitere Farben…"
        const int e = highlighted;
        switch (event->key()) {
        case Qt::Key_Left:
            highlight(e - 1);
            break;
        case Qt::Key_Right:
            highlight(e + 1);
            break;
        case Qt::Key_Up:
            // Up from 41 goes to 33, the first colour of the bottom row; 1 to 8 go to 0; elsewhere
            // it is one row of eight, as from 20 to 12.
            highlight(e == last ? last - 8 : (e <= 8 ? 0 : e - 8));
            break;
        case Qt::Key_Down:
            // Down from 0 goes to 1; the bottom row, 33 to 40, reaches 41 or more and so stops at
            // 41.
            highlight(e == 0 ? 1 : (e + 8 >= last ? last : e + 8));
            break;
        case Qt::Key_Home:
            highlight(0);
            break;
        case Qt::Key_End:
            highlight(last);
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            m_picker->chooseEntry(highlighted);
            break;
        case Qt::Key_Escape:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            close();
            break;
        default:
            QFrame::keyPressEvent(event);
            return;
        }
        event->accept();
    }

private:
    ColorPicker *m_picker;
};

// One function shared by all pickers; while it is empty, chooseEntry opens the real dialog.
ColorPicker::MoreColorsDialog &moreColorsDialog()
{
    static ColorPicker::MoreColorsDialog dialog;
    return dialog;
}

std::optional<Color> runColorDialog(Color current, QWidget *parent)
{
    QColorDialog dialog(toQColor(current), parent);
    // Qt's own dialog is needed here, as the button box searched for below belongs to it.
    dialog.setOptions(QColorDialog::ShowAlphaChannel | QColorDialog::DontUseNativeDialog);
    dialog.setWindowTitle(QStringLiteral("Farbe auswählen"));
    if (auto *box = dialog.findChild<QDialogButtonBox *>()) {
        if (QAbstractButton *ok = box->button(QDialogButtonBox::Ok))
            ok->setText(QStringLiteral("OK"));
        if (QAbstractButton *cancel = box->button(QDialogButtonBox::Cancel))
            cancel->setText(QStringLiteral("Abbrechen"));
    }
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return Color(dialog.currentColor().rgba());
}

} // namespace

ColorPickerEntries::ColorPickerEntries()
{
    m_colors[Automatic] = 0xFF000000;
    const auto &presets = presetColors();
    // Presets fill entries 1 to 40; more than 40 of them would run into MoreColors.
    for (size_t i = 0; i < presets.size(); ++i)
        m_colors[FirstPreset + i] = presets[i];
    m_colors[MoreColors] = 0;
    m_colors[Custom] = 0;
}

// The search goes upwards and Custom is the last entry, so a listed colour wins over the hidden
// entry, and opaque black selects Automatic even if a preset is black too. As Custom already holds
// the colour, a match is certain.
void ColorPickerEntries::setColor(Color color)
{
    m_colors[Custom] = color;
    for (int e = 0; e < Count; ++e) {
        if (selectable(e) && m_colors[size_t(e)] == color) {
            m_selected = e;
            return;
        }
    }
}

void ColorPickerEntries::select(int entry)
{
    if (selectable(entry))
        m_selected = entry;
}

ColorPicker::ColorPicker(QWidget *parent) : QPushButton(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QPushButton::clicked, this, &ColorPicker::showDropDown);
}

void ColorPicker::setColor(Color color)
{
    m_entries.setColor(color);
    showValue();
}

// Brings tooltip, accessible description and painting in line with the selection; it must follow
// each change of m_entries.
void ColorPicker::showValue()
{
    const QString text = m_entries.selected() == ColorPickerEntries::Automatic ? AutomaticText
                                                                               : germanColorName(color());
    setToolTip(text);
    setAccessibleDescription(text);
    update();
}

int ColorPicker::highlightedEntry() const
{
    // DropDown has no Q_OBJECT of its own, so qobject_cast cannot tell it from a QFrame. A closed
    // drop-down may still exist until its deletion, hence the visibility test.
    const auto *d = dynamic_cast<const DropDown *>(m_dropDown);
    return d && d->isVisible() ? d->highlighted : -1;
}

void ColorPicker::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    const bool altDown = key == Qt::Key_Down && (event->modifiers() & Qt::AltModifier);
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_F4 || altDown) {
        showDropDown();
        event->accept();
        return;
    }
    QPushButton::keyPressEvent(event); // Space clicks
}

void ColorPicker::chooseEntry(int entry)
{
    // The popup closes before a colour dialog can open. Closing only schedules its deletion, so
    // the button or key handler that called this can still return into it.
    if (m_dropDown)
        m_dropDown->close();
    if (entry == ColorPickerEntries::MoreColors) {
        const MoreColorsDialog &dialog = moreColorsDialog();
        const std::optional<Color> chosen = dialog ? dialog(color(), window()) : runColorDialog(color(), window());
        // Cancelling keeps the old colour and sends no signal.
        if (!chosen)
            return;
        setColor(*chosen);
    } else if (ColorPickerEntries::selectable(entry)) {
        m_entries.select(entry);
        showValue();
    } else {
        return;
    }
    // Also sent when the entry chosen was the selected one already.
    Q_EMIT colorChanged(color());
}

void ColorPicker::showDropDown()
{
    if (m_dropDown)
        m_dropDown->deleteLater();
    auto *frame = new DropDown(this);
    frame->setAccessibleName(QStringLiteral("Farbauswahl"));
    frame->setAttribute(Qt::WA_DeleteOnClose);
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFixedSize(200, 175);
    m_dropDown = frame;
    connect(frame, &QObject::destroyed, this, [this, frame] {
        // A replaced drop-down may be destroyed after its successor was stored; the comparison
        // keeps it from clearing the new pointer.
        if (m_dropDown == frame)
            m_dropDown = nullptr;
    });

    auto *grid = new QGridLayout(frame);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setSpacing(1);
    const int selected = m_entries.selected();

    auto *automatic = new QPushButton(AutomaticText, frame);
    automatic->setFlat(selected != ColorPickerEntries::Automatic);
    automatic->setFocusPolicy(Qt::NoFocus);
    connect(automatic, &QPushButton::clicked, this, [this] { chooseEntry(ColorPickerEntries::Automatic); });
    grid->addWidget(automatic, 0, 0, 1, 8);
    // Buttons must be appended in entry order, because the highlighted list index is passed to
    // chooseEntry as the entry number.
    frame->entries << automatic;

    for (int i = 0; i < 40; ++i) {
        const int entry = ColorPickerEntries::FirstPreset + i;
        auto *swatch = new Swatch(m_entries.entryColor(entry), entry == selected, frame);
        connect(swatch, &QAbstractButton::clicked, this, [this, entry] { chooseEntry(entry); });
        // Row 0 belongs to "Automatisch": i = 10 is entry 11 and lands in row 2, column 2.
        grid->addWidget(swatch, 1 + i / 8, i % 8);
        frame->entries << swatch;
    }

    auto *more = new QPushButton(MoreColorsText, frame);
    more->setFlat(true);
    more->setFocusPolicy(Qt::NoFocus);
    connect(more, &QPushButton::clicked, this, [this] { chooseEntry(ColorPickerEntries::MoreColors); });
    grid->addWidget(more, 6, 0, 1, 8);
    frame->entries << more;

    // A popup is a window of its own and is placed in screen coordinates, here at the button's
    // lower left corner.
    frame->move(mapToGlobal(QPoint(0, height())));
    frame->show();
    // The keyboard starts on the chosen entry ("Automatisch" when the colour
    // is in none of them).
    frame->highlight(selected == ColorPickerEntries::Custom ? 0 : selected);
    frame->setFocus(Qt::PopupFocusReason);
}

void ColorPicker::setMoreColorsDialog(MoreColorsDialog dialog)
{
    moreColorsDialog() = std::move(dialog);
}

void ColorPicker::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // The style draws an empty button; the colour field goes on top.
    option.text.clear();
    style()->drawControl(QStyle::CE_PushButton, &option, &p, this);

    // The right 16 pixels stay free for the arrow: on a button 100 wide the field covers 4 to 83
    // and the arrow 86 to 94.
    const QRect inner = rect().adjusted(4, 4, -16, -4);
    // Custom holding 0 is the state before a colour is set, so no field is drawn.
    if (m_entries.selected() != ColorPickerEntries::Custom || m_entries.color() != 0) {
        p.fillRect(inner, toQColor(m_entries.color()));
        p.setPen(QColor(0x60, 0x60, 0x60));
        p.drawRect(inner.adjusted(0, 0, -1, -1));
    }
    // The drop-down arrow.
    QStyleOption arrow;
    arrow.initFrom(this);
    arrow.rect = QRect(rect().right() - 13, rect().center().y() - 4, 9, 9);
    style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, &p, this);
}

} // namespace velbo
