#pragma once
// A headless engine for engine tests: a 1024 x 768 view, the built asset pack, a
// settings file in a fresh temp directory, and every audio call recorded.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "engine/scene/Action.hpp"

#include "TestFiles.hpp"

namespace enginetest {

class RecordingAudio : public eng::AudioBackend {
public:
    void perform(const eng::AudioCall& call) override { calls.push_back(call); }
    std::vector<eng::AudioCall> calls;
};

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override { start({1024, 768}); }
    void TearDown() override { m_engine.reset(); }

    void start(eng::Size size)
    {
        m_engine.reset();
        m_dir.emplace();
        eng::EngineConfig config;
        config.visibleSize = size;
        config.assetDirectory = VELTRANE_TEST_ASSETS;
        config.settingsPath = m_dir->file("settings.txt");
        m_engine = std::make_unique<eng::Engine>(config, audio);
    }

    eng::Engine& engine() { return *m_engine; }
    eng::Director& director() { return m_engine->director(); }

    // Runs a fresh scene with one layer and returns the layer.
    eng::Layer* runLayer(const std::string& name = "Test")
    {
        auto scene = std::make_unique<eng::Scene>(name);
        eng::Layer* layer = scene->addChild(std::make_unique<eng::Layer>());
        if (director().runningScene()) {
            director().replaceScene(std::move(scene));
            director().applyPendingChange();
        } else {
            director().runWithScene(std::move(scene));
        }
        return layer;
    }

    void frames(int count)
    {
        for (int i = 0; i < count; ++i) director().stepFrame();
    }

    RecordingAudio audio;
    std::optional<test::TempDir> m_dir; // a fresh one for every start
    std::unique_ptr<eng::Engine> m_engine;
};

} // namespace enginetest
