// A particle system: an emitter that sends out textured particles as its effect's settings describe, moved
// on a juggler (add it to one), drawn in one batch (one draw call) with the effect's blend mode. Positions
// are in the system's own space. Dispatches "complete" when a timed emission is over and its last particle
// has died. UI thread only.
#pragma once

#include <vector>

#include "engine/DisplayObject.h"
#include "engine/Juggler.h"
#include "engine/Texture.h"
#include "engine/particles/ParticleConfig.h"

namespace engine {

class ParticleSystem : public DisplayObject, public Animatable {
public:
    static constexpr const char* COMPLETE = runtime::Event::COMPLETE;

    /// A system of the effect with its particle texture; without one, the picture embedded in the effect is
    /// used. Throws std::invalid_argument when there is neither (or the embedded picture cannot be decoded).
    ParticleSystem(ParticleConfig config, Ref<Texture> texture = nullptr);
    /// Reads the effect's XML first (ParticleConfig::parse, which throws for bad descriptions).
    static Ref<ParticleSystem> fromPex(const std::string& xml, Ref<Texture> texture = nullptr);

    const ParticleConfig& config() const { return config_; }
    Texture* texture() const { return texture_.get(); }

    float emitterX() const { return emitterX_; }
    float emitterY() const { return emitterY_; }
    void setEmitterX(float x) { emitterX_ = x; }
    void setEmitterY(float y) { emitterY_ = y; }

    /// Starts emitting for `seconds` (negative: the effect's duration, which may be endless).
    void start(double seconds = -1);
    /// Stops emitting; the living particles play out unless cleared.
    void stop(bool clearParticles = false);
    bool isEmitting() const { return emissionTime_ > 0; }
    int numParticles() const { return static_cast<int>(particles_.size()); }
    int capacity() const { return config_.maxParticles; }

    void advanceTime(double seconds) override;
    bool isFinished() const override { return isDisposed(); }

    Rectangle getBounds(const DisplayObject* targetSpace) const override;
    void render(Painter& painter) override;
    const char* typeName() const override { return "ParticleSystem"; }

private:
    struct Particle {
        float x, y, startX, startY, velocityX, velocityY;
        float radialAcceleration, tangentialAcceleration;
        float emitRadius, emitRadiusDelta, emitRotation, emitRotationDelta;
        float rotation, rotationDelta, size, sizeDelta;
        ParticleColor color, colorDelta;
        float currentTime, totalTime;
    };
    bool spawn(Particle& p);
    void advanceParticle(Particle& p, float dt) const;

    ParticleConfig config_;
    Ref<Texture> texture_;
    std::vector<Particle> particles_;
    float emitterX_, emitterY_;
    double emissionTime_ = 0, frameTime_ = 0;
};

/// The engine blend mode for the effect's blend factors (additive, multiply or normal).
BlendMode blendModeForFactors(int source, int destination);

}  // namespace engine
