// The doubles both source editor drivers run with: settings in memory,
// message boxes recorded, scripted file dialogs, and a PIC16F84 simulator.
#pragma once

#include "platform/services.h"
#include "simulator/engine/settings.h"
#include "simulator/engine/simulator.h"
#include "simulator/tools/ui/editorwindows.h"

#include <string>

struct EditorEnvironment {
    lurvex::MemorySettings store;
    platform::RecordingMessages messages;
    lurvex::ScriptedEditorDialogs dialogs;
    lurvex::Simulator sim;

    explicit EditorEnvironment(const std::string& folder)
    {
        lurvex::setsettingsbackend(&store);
        platform::setMessages(&messages);
        lurvex::seteditordialogs(&dialogs);
        sim.apppath = LURVEX_MODELS_DIR;
        sim.mcumodel = 1;
        sim.lastpath = folder;
    }
    bool ready() { return sim.setupmodel().status == lurvex::CfgStatus::Ok; }
    ~EditorEnvironment()
    {
        lurvex::seteditordialogs(nullptr);
        platform::setMessages(nullptr);
        lurvex::setsettingsbackend(nullptr);
    }
};
