// The settings of a particle effect, read from the particle-effect XML (".pex"): emitter type, source
// position and its variance, speeds, angles, gravity, radial and tangential acceleration, life span, sizes,
// rotations, start and finish colours with variances, maximum particles, duration, blend functions and the
// particle texture (a file name, or picture bytes embedded as base64, optionally gzip- or zlib-packed).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct ParticleColor {
    float red = 0, green = 0, blue = 0, alpha = 0;
};

struct ParticleConfig {
    enum class EmitterType { Gravity = 0, Radial = 1 };

    EmitterType emitterType = EmitterType::Gravity;
    float sourceX = 0, sourceY = 0, sourceVarianceX = 0, sourceVarianceY = 0;
    int maxParticles = 100;
    /// Seconds of emission after start(); negative: until stopped.
    float duration = -1;
    float lifespan = 1, lifespanVariance = 0;
    float startSize = 10, startSizeVariance = 0, endSize = 10, endSizeVariance = 0;
    /// Degrees.
    float emitAngle = 0, emitAngleVariance = 0;
    float startRotation = 0, startRotationVariance = 0, endRotation = 0, endRotationVariance = 0;
    // Gravity emitters.
    float speed = 0, speedVariance = 0, gravityX = 0, gravityY = 0;
    float radialAcceleration = 0, radialAccelerationVariance = 0;
    float tangentialAcceleration = 0, tangentialAccelerationVariance = 0;
    // Radial emitters.
    float maxRadius = 0, maxRadiusVariance = 0, minRadius = 0, minRadiusVariance = 0;
    float rotatePerSecond = 0, rotatePerSecondVariance = 0;
    ParticleColor startColor{1, 1, 1, 1}, startColorVariance, endColor{1, 1, 1, 1}, endColorVariance;
    /// The blend factors as the format gives them (GL constants: 1 one, 770 source alpha, ...).
    int blendFuncSource = 770, blendFuncDestination = 771;
    /// The texture's file name, or empty.
    std::string textureName;
    /// Encoded picture bytes embedded in the description (unpacked), or empty.
    std::vector<std::uint8_t> textureData;

    /// Reads a description; elements it lacks keep their defaults. Throws std::invalid_argument for text
    /// that is not a particle-effect description, or embedded texture data that cannot be unpacked.
    static ParticleConfig parse(const std::string& xml);
};

}  // namespace engine
