/*
 * Emits, moves and draws textured particles. start() sets how long to emit, and advanceTime() then
 * does the work of a step: it ages the living particles, drops the dead ones, spawns those that
 * have fallen due, and asks for a redraw. spawn() draws the random values once and turns start and
 * end values into changes per second, which advanceParticle() adds up. getBounds() and render()
 * read the resulting list without changing it. Nothing is emitted until start() is called.
 */
#include "engine/particles/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <stdexcept>

#include "engine/Painter.h"
#include "runtime/Random.h"

namespace engine {
namespace {

constexpr float DEG = std::numbers::pi_v<float> / 180;
constexpr int GL_ONE = 1, GL_DST_COLOR = 774;

// A random factor around zero, from -1 up to 1, so that "value + variance * spread()" varies to
// both sides.
float spread() {
    return static_cast<float>(runtime::randomUnit() * 2 - 1);
}

// A texture passed in wins, and the embedded picture is then not even decoded. The effect's
// textureName is not looked up here; a caller with only a name has to load that texture first.
Ref<Texture> chooseTexture(const ParticleConfig& config, Ref<Texture> texture) {
    if (texture) return texture;
    if (config.textureData.empty()) throw std::invalid_argument("ParticleSystem: no particle texture");
    auto embedded = Texture::fromEncodedBytes(config.textureData);
    if (!embedded)
        throw std::invalid_argument("ParticleSystem: the embedded particle texture cannot be decoded");
    return embedded;
}

}  // namespace

BlendMode blendModeForFactors(int source, int destination) {
    // The destination is tested first, so 774 with 1 is additive, while 774 with 771 is multiply
    // and 770 with 771 is normal.
    if (destination == GL_ONE) return BlendMode::Add;
    if (source == GL_DST_COLOR) return BlendMode::Multiply;
    return BlendMode::Normal;
}

// The initialisers depend on config_ being declared before the other members: they read the
// member, since the parameter has been moved from by then.
ParticleSystem::ParticleSystem(ParticleConfig config, Ref<Texture> texture)
    : config_(std::move(config)),
      texture_(chooseTexture(config_, std::move(texture))),
      emitterX_(config_.sourceX),
      emitterY_(config_.sourceY) {
    particles_.reserve(static_cast<std::size_t>(config_.maxParticles));
    setBlendMode(blendModeForFactors(config_.blendFuncSource, config_.blendFuncDestination));
}

Ref<ParticleSystem> ParticleSystem::fromPex(const std::string& xml, Ref<Texture> texture) {
    return runtime::make<ParticleSystem>(ParticleConfig::parse(xml), std::move(texture));
}

// Restarting replaces the remaining time instead of adding to it, and drops the carried part of
// the spawn interval. Living particles stay; zero seconds emits nothing.
void ParticleSystem::start(double seconds) {
    if (seconds < 0)
        seconds = config_.duration < 0 ? std::numeric_limits<double>::infinity() : config_.duration;
    emissionTime_ = seconds;
    frameTime_ = 0;
}

void ParticleSystem::stop(bool clearParticles) {
    emissionTime_ = 0;
    if (clearParticles) {
        particles_.clear();
        // Asked for here because advanceTime() requests no redraw when the list is empty before
        // and after its step.
        setRequiresRedraw();
    }
}

// Fills in a particle's fields for both emitter types. Returns false for a life that came out at
// zero or below, which also keeps the divisions by life below valid; the particle is then not
// usable.
bool ParticleSystem::spawn(Particle& p) {
    const ParticleConfig& c = config_;
    const float life = c.lifespan + c.lifespanVariance * spread();
    if (life <= 0) return false;
    p.currentTime = 0;
    p.totalTime = life;
    p.x = emitterX_ + c.sourceVarianceX * spread();
    p.y = emitterY_ + c.sourceVarianceY * spread();
    p.startX = emitterX_, p.startY = emitterY_;
    const float angle = (c.emitAngle + c.emitAngleVariance * spread()) * DEG;
    const float speed = c.speed + c.speedVariance * spread();
    p.velocityX = speed * std::cos(angle);
    p.velocityY = speed * std::sin(angle);
    p.emitRadius = c.maxRadius + c.maxRadiusVariance * spread();
    // The radius runs from the maximum to the minimum: from 100 to 20 over 2 seconds is -40 per
    // second.
    p.emitRadiusDelta = (c.minRadius + c.minRadiusVariance * spread() - p.emitRadius) / life;
    p.emitRotation = angle;
    p.emitRotationDelta = (c.rotatePerSecond + c.rotatePerSecondVariance * spread()) * DEG;
    p.radialAcceleration = c.radialAcceleration + c.radialAccelerationVariance * spread();
    p.tangentialAcceleration = c.tangentialAcceleration + c.tangentialAccelerationVariance * spread();
    const float startSize = std::max(0.1f, c.startSize + c.startSizeVariance * spread());
    const float endSize = std::max(0.1f, c.endSize + c.endSizeVariance * spread());
    p.size = startSize;
    p.sizeDelta = (endSize - startSize) / life;
    auto vary = [](const ParticleColor& base, const ParticleColor& var) {
        return ParticleColor{std::clamp(base.red + var.red * spread(), 0.0f, 1.0f),
                             std::clamp(base.green + var.green * spread(), 0.0f, 1.0f),
                             std::clamp(base.blue + var.blue * spread(), 0.0f, 1.0f),
                             std::clamp(base.alpha + var.alpha * spread(), 0.0f, 1.0f)};
    };
    p.color = vary(c.startColor, c.startColorVariance);
    const ParticleColor end = vary(c.endColor, c.endColorVariance);
    p.colorDelta = {(end.red - p.color.red) / life, (end.green - p.color.green) / life,
                    (end.blue - p.color.blue) / life, (end.alpha - p.color.alpha) / life};
    const float startRotation = (c.startRotation + c.startRotationVariance * spread()) * DEG;
    const float endRotation = (c.endRotation + c.endRotationVariance * spread()) * DEG;
    p.rotation = startRotation;
    p.rotationDelta = (endRotation - startRotation) / life;
    return true;
}

void ParticleSystem::advanceParticle(Particle& p, float dt) const {
    // Cut to the life that is left, so that size, colour and radius do not run past their end
    // values.
    dt = std::min(dt, p.totalTime - p.currentTime);
    p.currentTime += dt;
    if (config_.emitterType == ParticleConfig::EmitterType::Radial) {
        p.emitRotation += p.emitRotationDelta * dt;
        p.emitRadius += p.emitRadiusDelta * dt;
        // Measured from the emitter's present position, so moving the emitter carries living
        // radial particles along. This also replaces the position spawn() chose. Gravity particles
        // refer to their birth point instead.
        p.x = emitterX_ - std::cos(p.emitRotation) * p.emitRadius;
        p.y = emitterY_ - std::sin(p.emitRotation) * p.emitRadius;
    } else {
        const float dx = p.x - p.startX, dy = p.y - p.startY;
        // The lower limit avoids dividing by zero at the birth point, where the direction is zero
        // and only gravity acts.
        const float distance = std::max(0.01f, std::hypot(dx, dy));
        const float rx = dx / distance, ry = dy / distance;  // outwards from where it was born
        // The outward direction turned by 90 degrees: (1, 0) becomes (0, 1).
        const float tx = -ry * p.tangentialAcceleration, ty = rx * p.tangentialAcceleration;
        p.velocityX += dt * (config_.gravityX + rx * p.radialAcceleration + tx);
        p.velocityY += dt * (config_.gravityY + ry * p.radialAcceleration + ty);
        p.x += p.velocityX * dt;
        p.y += p.velocityY * dt;
    }
    p.size += p.sizeDelta * dt;
    p.rotation += p.rotationDelta * dt;
    p.color.red += p.colorDelta.red * dt;
    p.color.green += p.colorDelta.green * dt;
    p.color.blue += p.colorDelta.blue * dt;
    p.color.alpha += p.colorDelta.alpha * dt;
}

void ParticleSystem::advanceTime(double seconds) {
    if (isDisposed() || seconds <= 0) return;
    const float dt = static_cast<float>(seconds);
    const bool hadParticles = !particles_.empty();
    for (std::size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        advanceParticle(p, dt);
        // The index stays put after a removal, because the particle swapped into this place has
        // not been advanced yet.
        if (p.currentTime >= p.totalTime) {
            p = particles_.back();  // order does not matter: swap the last one in
            particles_.pop_back();
        } else {
            ++i;
        }
    }
    if (emissionTime_ > 0 && config_.maxParticles > 0 && config_.lifespan > 0) {
        // This spacing keeps about maxParticles alive: a life of 2 seconds and 100 particles give
        // one every 0.02 seconds. A step of 0.05 spawns with 0.05, 0.03 and 0.01 left over and
        // carries about -0.01 into the next step.
        const double between = config_.lifespan / config_.maxParticles;
        frameTime_ += seconds;
        while (frameTime_ > 0) {
            if (numParticles() < config_.maxParticles) {
                Particle p;
                // A newborn moves on by the part of the frame since it was due.
                if (spawn(p)) {
                    advanceParticle(p, static_cast<float>(frameTime_));
                    if (p.currentTime < p.totalTime) particles_.push_back(p);
                }
            }
            // Subtracted even when the system is full or the spawn failed, so that missed
            // particles do not pile up and burst out later, and the loop ends.
            frameTime_ -= between;
        }
        // Endless emission holds infinity here, which stays infinite after the subtraction.
        emissionTime_ = std::max(0.0, emissionTime_ - seconds);
    }
    // The step in which the last particle dies needs a redraw too, to remove it from the screen.
    if (hadParticles || !particles_.empty()) setRequiresRedraw();
    if (hadParticles && particles_.empty() && emissionTime_ <= 0) dispatchEventWith(COMPLETE);
}

Rectangle ParticleSystem::getBounds(const DisplayObject* targetSpace) const {
    const Matrix m = getTransformationMatrix(targetSpace);
    // An empty system still has a place: a rectangle of no size at the emitter.
    if (particles_.empty()) {
        const Point p = m.transform(emitterX_, emitterY_);
        return {p.x, p.y, 0, 0};
    }
    float l = std::numeric_limits<float>::max(), t = l, r = -l, b = -l;
    for (const auto& p : particles_) {
        const float half = p.size / 2;
        l = std::min(l, p.x - half), t = std::min(t, p.y - half);
        r = std::max(r, p.x + half), b = std::max(b, p.y + half);
    }
    return m.transformBounds({l, t, r - l, b - t});
}

void ParticleSystem::render(Painter& painter) {
    if (particles_.empty()) return;
    const Rectangle uv = texture_->uvRect();
    const float textureW = texture_->width(), textureH = texture_->height();
    ConcreteTexture* root = texture_->root();
    if (root->smoothing() != painter.smoothingAllowed()) {
        painter.flush();
        root->setSmoothing(painter.smoothingAllowed());
    }
    for (const auto& p : particles_) {
        // A particle's size is its drawn width: 16 with a texture 32 wide gives 0.5, and the
        // height follows the texture's proportions.
        const float scale = p.size / textureW;
        const float cs = std::cos(p.rotation) * scale, sn = std::sin(p.rotation) * scale;
        // Centred on the particle, scaled to its size and turned by its rotation.
        const float hw = textureW / 2, hh = textureH / 2;
        const Matrix local{cs, sn, -sn, cs, p.x - (cs * hw - sn * hh), p.y - (sn * hw + cs * hh)};
        const std::uint32_t rgb = std::uint32_t(std::clamp(p.color.red, 0.0f, 1.0f) * 255) << 16 |
                                  std::uint32_t(std::clamp(p.color.green, 0.0f, 1.0f) * 255) << 8 |
                                  std::uint32_t(std::clamp(p.color.blue, 0.0f, 1.0f) * 255);
        painter.pushState(local, 1, BlendMode::Normal);
        painter.drawQuad({0, 0, textureW, textureH}, rgb, std::clamp(p.color.alpha, 0.0f, 1.0f),
                         texture_.get(), uv);
        painter.popState();
    }
}

}  // namespace engine
