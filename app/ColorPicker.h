#pragma once
// A drop-down colour picker: "Automatisch" (black), the 40 preset colours eight
// to a row, "Weitere Farben…" (a free colour dialog) and a hidden entry that
// holds any other colour.
#include "settings/QuizSettings.h"

#include <QPushButton>
#include <array>
#include <functional>
#include <optional>

class QFrame;

namespace velbo {

// The texts of the two wide entries of the drop-down.
inline const QString AutomaticText = QStringLiteral("Automatisch");
inline const QString MoreColorsText = QStringLiteral("Weitere Farben…");

// The picker's list of entries and its selection, without any widget.
class ColorPickerEntries {
public:
    static constexpr int Automatic = 0;   // black, spanning the row
    static constexpr int FirstPreset = 1; // the 40 presets: entries 1 to 40
    static constexpr int MoreColors = 41; // not selectable
    static constexpr int Custom = 42;     // hidden
    static constexpr int Count = 43;

    ColorPickerEntries(); // the hidden entry selected, holding no colour

    // Stores the colour in the hidden entry, then selects the first
    // selectable entry of an equal colour.
    void setColor(Color color);
    Color color() const { return m_colors[size_t(m_selected)]; }
    int selected() const { return m_selected; }
    Color entryColor(int entry) const { return m_colors[size_t(entry)]; }
    static bool selectable(int entry) { return entry >= 0 && entry < Count && entry != MoreColors; }
    void select(int entry); // a selectable entry

private:
    std::array<Color, Count> m_colors{};
    int m_selected = Custom;
};

class ColorPicker : public QPushButton {
    Q_OBJECT
public:
    explicit ColorPicker(QWidget *parent = nullptr);

    Color color() const { return m_entries.color(); }
    void setColor(Color color);
    const ColorPickerEntries &entries() const { return m_entries; }

    // The drop-down; open while shown. Opened by a click, Space, Enter or
    // Alt+Down; in it the arrow keys move the highlighted entry, Enter or
    // Space choose it, Escape closes it.
    void showDropDown();
    QFrame *dropDown() const { return m_dropDown; }
    // The entry highlighted in the open drop-down; -1 when closed.
    int highlightedEntry() const;
    // What a click on an entry of the drop-down does ("Weitere Farben…" asks
    // the colour dialog).
    void chooseEntry(int entry);

    // The free colour dialog of "Weitere Farben…": the colour chosen, or none
    // when cancelled. Tests replace it.
    using MoreColorsDialog = std::function<std::optional<Color>(Color current, QWidget *parent)>;
    static void setMoreColorsDialog(MoreColorsDialog dialog); // empty: the real one

Q_SIGNALS:
    void colorChanged(velbo::Color color); // by the user

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void showValue();
    ColorPickerEntries m_entries;
    QFrame *m_dropDown = nullptr;
};

} // namespace velbo
