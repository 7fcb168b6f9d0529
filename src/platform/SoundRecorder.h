#pragma once
// The recorder and audio player that the windows share: the command strings
// each of their buttons sends to the media-control device under the alias
// "NN", and what the program has left on that alias. Both windows drive one
// object, since there is one alias: it knows whether a recording runs or waits
// to be saved, so that a second start, the end detection or a failed save
// never throws a recording away.
#include "platform/MediaControl.h"

#include <QString>

namespace dzq {

// What a save did.
struct RecordingSave {
    enum Outcome { Saved, Declined, Failed };
    Outcome outcome = Failed;
    QString file;                       // the name written (or that could not be)
    MediaError error = MediaError::None; // why it failed
};

class SoundRecorder {
public:
    // How the name chosen in the save dialog becomes the file's name.
    enum class WavName {
        // A three-letter extension is replaced by ".wav", any other name gets ".wav" added.
        ReplaceExtension,
        // Kept as chosen; only a name without an extension gets ".wav".
        AddWhenMissing,
    };

    // A capture runs on the alias.
    bool recording() const { return held_ == Held::Recording && running_; }
    // The alias holds a recording, running or stopped, that was not saved.
    bool holdsRecording() const { return held_ == Held::Recording; }

    // Starts a new recording in the given format (bits per sample and samples
    // per second as they go into the commands); what the alias held before is
    // closed. While a recording runs nothing is sent and it goes on. A
    // device that refuses the recording is closed again.
    MediaResult record(const QString &bits, const QString &rate);
    // Plays a WAV or MP3 file from its start; what the alias held is closed.
    MediaResult play(const QString &file);
    // Stops the capture or the player; a recording stays for saving.
    void stop();
    // Saves the recording under the name derived from chosen. A derived name
    // other than the one chosen (whose replacement the dialog confirmed) that
    // names an existing file is only replaced when the user agrees. The alias
    // is closed only when the file was written; otherwise the recording stays,
    // stopped, to be saved elsewhere.
    RecordingSave save(const QString &chosen, WavName naming);
    // Asks the device what it does; true when what played or recorded has
    // stopped by itself (or the device cannot tell). It is then stopped; a
    // played file is closed, a recording stays for saving.
    bool ended();
    // Closes the alias: whatever it holds is given up.
    void close();

    // The device type a file is opened with, from the last three characters of its name.
    static QString fileType(const QString &file);
    static QString wavName(const QString &chosen, WavName naming);

private:
    enum class Held { Nothing, Recording, File };
    Held held_ = Held::Nothing;
    bool running_ = false;
};

} // namespace dzq
