/*
 * Builds particle effects as XML text, parses them and runs the resulting systems in small time
 * steps, then checks how many particles live, where they are and what they draw. The tests share
 * one effect description, which varies only in its emitter type and texture attribute. Births are
 * random, so each test that runs a system seeds the generator first and checks ranges rather than
 * exact positions. The gravity test steps its system through the juggler; the radial and drawing
 * tests advance theirs directly.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>

#include "engine/BitmapData.h"
#include "engine/DisplayObjectContainer.h"
#include "engine/Juggler.h"
#include "engine/RenderFixture.h"
#include "engine/particles/ParticleSystem.h"
#include "runtime/Random.h"

namespace {

using namespace engine;
using runtime::make;

// Packs three bytes into 24 bits and writes them as four 6-bit letters. Missing bytes at the end
// count as zero and their letters become '='; the single byte 0x4D gives "TQ==".
std::string base64(const std::vector<std::uint8_t>& data) {
    static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < data.size(); i += 3) {
        const std::uint32_t n = std::uint32_t(data[i]) << 16 | (i + 1 < data.size() ? data[i + 1] << 8 : 0) |
                                (i + 2 < data.size() ? data[i + 2] : 0);
        out += alphabet[n >> 18 & 63];
        out += alphabet[n >> 12 & 63];
        out += i + 1 < data.size() ? alphabet[n >> 6 & 63] : '=';
        out += i + 2 < data.size() ? alphabet[n & 63] : '=';
    }
    return out;
}

// An 8 x 8 white dot, as PNG bytes packed with zlib: the embedded form of the effect format.
std::string packedDot() {
    auto dot = make<BitmapData>(8, 8, true, 0xFFFFFFFFu);
    const std::vector<std::uint8_t> png = dot->encodePng();
    // compress2 takes the buffer's capacity in size and puts the packed length back into it, so
    // the buffer is cut to that length before encoding.
    uLongf size = compressBound(png.size());
    std::vector<std::uint8_t> packed(size);
    compress2(packed.data(), &size, png.data(), png.size(), 9);
    packed.resize(size);
    return base64(packed);
}

// The texture argument goes in as raw attributes, name="..." or data="...", so its quotes must be
// part of it. The raw string has to begin right at the XML declaration, because nothing may come
// before that. Keep the capital F of FinishParticleSizeVariance: the loading test expects its
// value, 2, in endSizeVariance.
std::string effect(int emitterType, const std::string& texture) {
    return R"(<?xml version="1.0"?>
<particleEmitterConfig>
  <texture )" +
           texture + R"(/>
  <sourcePosition x="100.00" y="50.00"/>
  <sourcePositionVariance x="10.00" y="0.00"/>
  <speed value="60.00"/> <speedVariance value="0.00"/>
  <particleLifeSpan value="1.00"/> <particleLifespanVariance value="0.25"/>
  <angle value="270.00"/> <angleVariance value="10.00"/>
  <gravity x="0.00" y="-40.00"/>
  <radialAcceleration value="5.00"/> <tangentialAcceleration value="-3.00"/>
  <startColor red="1.00" green="0.50" blue="0.25" alpha="1.00"/>
  <finishColor red="0.00" green="0.00" blue="1.00" alpha="0.00"/>
  <maxParticles value="60"/>
  <startParticleSize value="16.00"/> <startParticleSizeVariance value="4.00"/>
  <finishParticleSize value="4.00"/> <FinishParticleSizeVariance value="2.00"/>
  <duration value="-1.00"/>
  <emitterType value=")" +
           std::to_string(emitterType) + R"("/>
  <maxRadius value="40.00"/> <minRadius value="0.00"/> <rotatePerSecond value="90.00"/>
  <blendFuncSource value="770"/> <blendFuncDestination value="1"/>
  <rotationStart value="0.00"/> <rotationStartVariance value="180.00"/>
</particleEmitterConfig>)";
}

class ParticleTest : public enginetest::RenderFixture {
protected:
    // The juggler outlives a single test, so systems added to it are dropped here. The base
    // TearDown must still be called, as it releases the renderer and its surface.
    void TearDown() override {
        juggler().purge();
        RenderFixture::TearDown();
    }
};

TEST_F(ParticleTest, EffectLoadsTheValuesItDeclares) {
    const ParticleConfig c = ParticleConfig::parse(effect(0, "name=\"spark.png\""));
    EXPECT_EQ(c.emitterType, ParticleConfig::EmitterType::Gravity);
    EXPECT_EQ(c.textureName, "spark.png");
    EXPECT_TRUE(c.textureData.empty());
    struct Case {
        const char* field;
        float actual, expected;
    };
    for (const Case& k :
         {Case{"sourceX", c.sourceX, 100}, Case{"sourceVarianceX", c.sourceVarianceX, 10},
          Case{"speed", c.speed, 60}, Case{"lifespan", c.lifespan, 1},
          Case{"lifespanVariance", c.lifespanVariance, 0.25f}, Case{"angle", c.emitAngle, 270},
          Case{"gravityY", c.gravityY, -40}, Case{"radial", c.radialAcceleration, 5},
          Case{"tangential", c.tangentialAcceleration, -3}, Case{"green", c.startColor.green, 0.5f},
          Case{"endAlpha", c.endColor.alpha, 0}, Case{"endSizeVariance", c.endSizeVariance, 2},
          Case{"duration", c.duration, -1}, Case{"maxRadius", c.maxRadius, 40},
          Case{"rotationStartVariance", c.startRotationVariance, 180}})
        EXPECT_FLOAT_EQ(k.actual, k.expected) << k.field;
    EXPECT_EQ(c.maxParticles, 60);
    // Both factors decide the mode: with the same source 770, destination 1 gives Add and 771
    // gives Normal.
    EXPECT_EQ(blendModeForFactors(c.blendFuncSource, c.blendFuncDestination), BlendMode::Add);
    EXPECT_EQ(blendModeForFactors(770, 771), BlendMode::Normal);

    EXPECT_THROW(ParticleConfig::parse("<notAnEffect/>"), std::invalid_argument);
    EXPECT_THROW(ParticleConfig::parse("<<<"), std::invalid_argument);
    // Only the texture attribute differs from the effect that parsed above, so embedded data is
    // already checked while parsing, not first when a system is made.
    EXPECT_THROW(ParticleConfig::parse(effect(0, "data=\"eJzLSM3J\"")), std::invalid_argument);
    // A system needs a texture: given, or embedded in the effect.
    EXPECT_THROW(ParticleSystem(ParticleConfig::parse(effect(0, "name=\"spark.png\""))),
                 std::invalid_argument);
}

TEST_F(ParticleTest, GravityEmitterEmitsAtItsRateAndPlaysOutAfterStop) {
    runtime::seedRandom(7);
    auto system = ParticleSystem::fromPex(effect(0, "data=\"" + packedDot() + "\""));
    ASSERT_EQ(system->texture()->width(), 8);  // the embedded picture was unpacked and decoded
    system->setEmitterX(200);
    system->setEmitterY(300);
    juggler().add(system);
    juggler().advanceTime(0.5);
    EXPECT_EQ(system->numParticles(), 0);  // nothing before start()

    system->start();
    // Thirty steps of 1/60 s make half a second, so about 30 births.
    for (int i = 0; i < 30; ++i) juggler().advanceTime(1.0 / 60);
    // 60 particles a second (max 60 / life 1 s), minus the few short-lived ones already gone.
    EXPECT_GE(system->numParticles(), 25);
    EXPECT_LE(system->numParticles(), 31);
    // Measured in the system's own coordinates, where the emitter stands at (200, 300). Births
    // spread 10 to either side, the 10 degree angle variance adds about 5 more in half a second
    // (60 x sin 10° x 0.5), and the rest is the particles' own size.
    const Rectangle b = system->getBounds(system.get());
    EXPECT_GT(b.x, 180);
    EXPECT_LT(b.right(), 220);
    EXPECT_LT(b.y, 290);  // sent upwards (270 degrees) from the emitter
    EXPECT_LT(b.bottom(), 312);
    // Two more seconds outlast the longest life, 1 + 0.25 s, so births and deaths overlap here and
    // the count must still stay within capacity.
    for (int i = 0; i < 120; ++i) juggler().advanceTime(1.0 / 60);
    EXPECT_LE(system->numParticles(), system->capacity());

    int completes = 0;
    system->addEventListener(ParticleSystem::COMPLETE, [&](runtime::Event&) { ++completes; });
    system->stop();
    EXPECT_GT(system->numParticles(), 0);  // the living ones play out
    for (int i = 0; i < 120; ++i) juggler().advanceTime(1.0 / 60);
    EXPECT_EQ(system->numParticles(), 0);
    // Exactly one, although the juggler goes on stepping after the last particle has died.
    EXPECT_EQ(completes, 1);

    // A timed burst ends by itself.
    system->start(0.1);
    for (int i = 0; i < 10; ++i) juggler().advanceTime(1.0 / 60);
    EXPECT_FALSE(system->isEmitting());
}

TEST_F(ParticleTest, RadialEmitterCirclesTheEmitter) {
    runtime::seedRandom(3);
    auto system = make<ParticleSystem>(ParticleConfig::parse(effect(1, "name=\"dot\"")),
                                       Texture::fromColor(8, 8, 0xFFFFFFFFu));
    system->setEmitterX(0);
    system->setEmitterY(0);
    system->start();
    for (int i = 0; i < 30; ++i) system->advanceTime(1.0 / 60);
    ASSERT_GT(system->numParticles(), 10);
    const Rectangle b = system->getBounds(system.get());
    // Born 40 units out, drawing in while circling: all within that circle, spread around it.
    EXPECT_GE(b.x, -40 - 12);
    EXPECT_LE(b.right(), 40 + 12);
    EXPECT_GT(b.width, 20);
}

TEST_F(ParticleTest, SystemDrawsInOneCallWithTheEffectsBlendMode) {
    runtime::seedRandom(11);
    auto root = make<Sprite>();
    auto system = make<ParticleSystem>(ParticleConfig::parse(effect(0, "name=\"dot\"")),
                                       Texture::fromColor(8, 8, 0xFFFFFFFFu));
    system->setEmitterX(100);
    system->setEmitterY(90);
    root->addChild(system);
    system->start();
    for (int i = 0; i < 20; ++i) system->advanceTime(1.0 / 60);
    ASSERT_GT(system->numParticles(), 10);
    EXPECT_EQ(system->blendMode(), BlendMode::Add);
    // The effect adds its colour to what is already there, so the surface must be black for the
    // pixel checks below to see the particles alone.
    clearScreen();
    Painter painter(renderer_);
    painter.begin({});
    root->render(painter);
    painter.end();
    // More than ten particles still make one call, as they share a texture and a blend mode.
    EXPECT_EQ(painter.drawCalls(), 1);
    // Something got drawn above the emitter, tinted by the start colour (more red than blue).
    int lit = 0;
    for (int y = 40; y < 95; ++y)
        for (int x = 80; x < 120; ++x) {
            const std::uint32_t p = screenPixel(x, y);
            if ((p >> 16 & 0xFF) > 40) {
                ++lit;
                // Holds only early in a life. After 20 steps, a third of a 1 s life, red has gone
                // from 1 to about 0.67 and blue from 0.25 to 0.5; they meet at about 0.43 of a
                // life, so running the system longer would break this. Equal is allowed because
                // overlapping particles can saturate both channels.
                EXPECT_GE(p >> 16 & 0xFF, p & 0xFF);
            }
        }
    EXPECT_GT(lit, 50);
}

}  // namespace
