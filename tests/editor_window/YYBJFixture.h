#pragma once
// A music editor as the keyboard window's editor button leaves it: loaded and
// shown (which runs its activation with every default), over a keyboard
// window that only notes what the editor asks of it. The song starts empty
// with the codes of a program that has just started.
#include "Fakes.h"

#include "editor/YYBJ.h"
#include "keyboard/Form1.h"
#include "keyboard/KeyboardWindowApi.h"
#include "midi/Prepared.h"
#include "shared/Shared.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace dzq::test {

class FakeKeyboard final : public KeyboardWindowApi {
public:
    int device = -1;
    int restores = 0;
    int shows = 0;
    std::function<void()> onRestore;
    AccompanimentInputs inputs;
    void suspendClocks() override {}
    void resumeClocks() override {}
    AccompanimentInputs accompanimentInputs() const override { return inputs; }
    int selectedOutputDevice() const override { return device; }
    void RestoreKeyboardDefaults() override
    {
        ++restores;
        if (onRestore)
            onRestore();
    }
    void showKeyboardWindow() override { ++shows; }
    SoundRecorder &recorder() override { return sharedRecorder; }
    SoundRecorder sharedRecorder;
};

inline uint32_t msg(int status, int data1, int data2) { return packShortMsg(status, data1, data2); }
// The bank select and program change an instrument handler sends.
inline void programChange(std::vector<uint32_t> &out, int channel, int program)
{
    out.push_back(msg(0xB0 + channel, 0, 0));
    out.push_back(msg(0xC0 + channel, program, 0));
}

// Delivers the later notes of the chords still being spread on the editor's
// melody channels, as the passing of their 20 ms would.
inline void deliverChordNotes()
{
    for (int channel = 0; channel < MelodyLineCount; ++channel)
        flushChordNotes(channel);
}

// Empties the program-wide song, codes 0 as at the program's start.
inline void resetProgramSong()
{
    Song &song = programSong();
    for (int line = 0; line < SongLineRows; ++line) {
        song.StepArr[std::size_t(line)].fill(QString());
        song.MeasureArr[std::size_t(line)].fill(QString());
        song.NoteArr[std::size_t(line)].fill(0);
    }
    song.TotalMeasures = 0;
    song.LineProgram.fill(0);
}

class YYBJTest : public ::testing::Test {
protected:
    explicit YYBJTest(bool open = true)
    {
        AppDir = data.path() + QLatin1Char('/');
        resetProgramSong();
        if (open) {
            openEditor();
            env.take();
        }
    }
    ~YYBJTest() override { delete w.data(); }

    void openEditor() { openEditor(keyboard); }
    void openEditor(KeyboardWindowApi &over)
    {
        w = new YYBJ(over);
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->Form_Load();
        w->show();
    }
    // Runs the deletions the event loop has pending.
    static void deletePending() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    // Cell texts of a line from an absolute step on.
    static QStringList cells(int line, int from, int count)
    {
        QStringList out;
        for (int t = from; t < from + count; ++t)
            out << programSong().StepArr[std::size_t(line)][std::size_t(t)];
        return out;
    }
    // Types text into melody box line and leaves it.
    void typeMelody(int line, const QString &text)
    {
        w->YF1[std::size_t(line)]->setText(text);
        w->YF1_LostFocus(line);
    }

    Environment env;
    QTemporaryDir data;
    FakeKeyboard keyboard;
    QPointer<YYBJ> w;
};

// The program as the user meets it: a real keyboard window, whose editor
// button opens the editor over it.
class FromTheKeyboard : public YYBJTest {
protected:
    FromTheKeyboard() : YYBJTest(false)
    {
        form.openEditor = [this] { openEditor(form); };
        form.Form_Load();
        form.show();
        env.take();
    }
    ~FromTheKeyboard() override
    {
        delete w.data();
        form.Timer1->setEnabled(false);
        form.BZDS->setEnabled(false);
        dropChordNotes();
    }
    // A key held for a number of the keyboard clock's ticks.
    void play(int key, int ticks)
    {
        form.SFYXYZ_KeyDown(key, 0);
        form.SFYXYZ_KeyUp(key, 0);
        while (ticks-- > 0)
            form.Timer1_Timer();
    }
    Form1 form;
};

} // namespace dzq::test
