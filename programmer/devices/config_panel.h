// The configuration panel as a model: the oscillator and code-protect
// lists, the fuse boxes, the ID field, the checksum and the label that shows
// the configuration word.  ShowConfig turns a configuration word into panel
// state, CreateConfig turns the panel back into the configuration word and
// the ID words of the active buffer set.  The Qt panel only mirrors this
// model and forwards the user's changes to the event functions.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "programmer/devices/buffer_regions.h"
#include "programmer/devices/device.h"

namespace brennik {

struct TPanelList {
    std::vector<std::string> Items;
    int Index = -1;          // -1: no selection
    bool Visible = false;
    bool Enabled = true;

    int Count() const { return static_cast<int>(Items.size()); }
    // An index with no entry leaves the list without a selection.
    void SetIndex(int index) { Index = index >= 0 && index < Count() ? index : -1; }
};

struct TPanelBox {
    std::string Caption;
    bool Checked = false;
    bool Visible = false;
    bool Enabled = false;
    std::string Hint;
    bool ShowHint = false;
};

struct TPanelLabel {
    std::string Text;
    bool Visible = false;
};

class TConfigPanel {
public:
    using ActiveRegions = std::function<TBufferRegions()>;

    // The panel reads the selected device and the active buffer set's
    // regions; both are owned by the main window.
    TConfigPanel(const TDevice& device, ActiveRegions active);

    // Controls, named after their role (ComboBox1, ComboBox2, ComboBox3,
    // CheckBox1..7, Edit3, Edit1, Label8 and the captions Label3..Label7).
    TPanelList Osc;
    TPanelList Cp;
    TPanelList BrownOut;
    std::array<TPanelBox, 7> Boxes;
    std::string IdText = "0000";
    bool IdVisible = false;
    bool IdEnabled = false;
    TPanelLabel IdCaption;       // "ID Value"
    std::string ChecksumText = "0000";
    TPanelLabel ConfigLabel;     // "Config word : 3FFFh"
    TPanelLabel OscCaption;      // "Oscillator:" / "Block Write Protect:"
    TPanelLabel CpCaption;
    TPanelLabel BrownOutCaption;
    TPanelLabel FusesCaption;
    bool ProgramConfigEnabled = false;   // "Pro&gram Config"

    // True while ShowConfig runs (nested calls included): panel events then
    // do not rebuild the word.
    bool ConfigShowing() const { return showDepth_ > 0; }

    // Decodes `word` into the lists and boxes by the device's layout; shows
    // the ID digits, the checksum and the word of the active buffer set.
    void ShowConfig(uint16_t word);
    // Rebuilds the configuration word and the ID words of the active buffer
    // set from the panel.
    void CreateConfig();
    // The panel asks for code protection (a checked "CP" box, or a
    // code-protect choice other than the last).
    bool IsCodeProtected() const;

    // Device selection: empties the panel of the device being left...
    void Clear();
    // ...and shapes it for the selected device, ending with ShowConfig.
    void Shape();
    // After a language change: the oscillator caption and the fuse hints
    // again from the current language's texts, the hints switched on.
    void Retranslate();

    // Panel events.
    void ComboBox1Change();                 // a list or a box changed
    void Edit3Change();                     // the ID text changed
    void UseChecksum1Click();               // ID := checksum
    // Pastes over the field's selection (start, length; by default the whole
    // text); only as much of the clipboard as fits in four characters.
    void Paste1Click(std::string_view clipboard, int selStart = 0, int selLength = 4);

    // Told when something the user did (the choices below, the ID field's
    // paste and checksum) changed the active set's configuration words.
    std::function<void()> Edited;

    // What the user does; each raises its event.
    void ChooseOsc(int index);
    void ChooseCp(int index);
    void ClickBox(int box, bool checked);   // box 0..6
    void TypeId(std::string_view text);

    // Text of the label for the active buffer set's configuration word.
    std::string ConfigLabelText() const;
    // Checksum of the active buffer set as shown in Edit1.
    uint16_t Checksum() const;

private:
    uint16_t BufferWord() const;
    std::span<uint16_t> IdRegion() const;
    void SetBoxChecked(int box, bool checked);   // raises the click event on a change
    void SetIdText(std::string_view text);       // raises the change event on a change
    // Runs a user's change and tells Edited when the configuration words moved.
    void UserChange(const std::function<void()>& change);
    void DecodeLayout(uint16_t word);
    uint16_t EncodeLayout() const;

    const TDevice& device_;
    ActiveRegions active_;
    int showDepth_ = 0;
};

// Hint of a fuse box by its fuse name; empty for names without one.
std::string GetToolTip(std::string_view fuseName);

// The ID words stored for an ID text: character i gives the value of the
// upper-case hexadecimal digits 1..9, A..F and 0 for anything else.
std::array<uint16_t, 4> ParseIdText(std::string_view text);

}  // namespace brennik
