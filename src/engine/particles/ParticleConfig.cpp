/*
 * Reads a particle effect's XML into a ParticleConfig. parse() indexes the root's children by
 * lower-case name, then small helpers copy attributes over the defaults already in the struct, so
 * a missing element or attribute leaves its field alone. Counts and blend factors are read as
 * floats and range-checked before they become integers. An embedded picture goes from base64 text
 * through decodeBase64() and unpack() into textureData. Bad input surfaces as
 * std::invalid_argument, which parse() lets through to its caller.
 */
#include "engine/particles/ParticleConfig.h"

#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <pugixml.hpp>
#include <stdexcept>

namespace engine {
namespace {

// The lambda takes unsigned char because std::tolower is undefined for negative values, which a
// plain char above 127 can be.
std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

// Gathers six bits per character and emits a byte as soon as eight are there. For "TWFu" the
// values are 19, 22, 5 and 46: after the W 12 bits are held, the top eight give 77 and four wait
// for the next byte; the result is 77, 97, 110. White space is skipped, the first = ends the text,
// and leftover bits that do not fill a byte are dropped.
std::vector<std::uint8_t> decodeBase64(const std::string& text) {
    std::vector<std::uint8_t> out;
    std::uint32_t buffer = 0;
    int bits = 0;
    for (unsigned char ch : text) {
        int v;
        if (ch >= 'A' && ch <= 'Z')
            v = ch - 'A';
        else if (ch >= 'a' && ch <= 'z')
            v = ch - 'a' + 26;
        else if (ch >= '0' && ch <= '9')
            v = ch - '0' + 52;
        else if (ch == '+')
            v = 62;
        else if (ch == '/')
            v = 63;
        else if (ch == '=')
            break;
        else if (std::isspace(ch))
            continue;
        else
            throw std::invalid_argument("particle effect: bad base64 texture data");
        // Bits already emitted may fall off the top: at most six are still pending before the
        // shift, so 32 bits are plenty.
        buffer = buffer << 6 | std::uint32_t(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<std::uint8_t>(buffer >> bits & 0xFF));
        }
    }
    return out;
}

// gzip or zlib streams are unpacked; anything else is taken to be the picture itself.
std::vector<std::uint8_t> unpack(std::vector<std::uint8_t> data) {
    const bool gzip = data.size() > 2 && data[0] == 0x1F && data[1] == 0x8B;
    // The two bytes of a zlib header, read as one big-endian number, are a multiple of 31: 0x78
    // 0x9C is 30876 = 996 * 31.
    const bool zlib = data.size() > 2 && data[0] == 0x78 && (data[0] * 256 + data[1]) % 31 == 0;
    if (!gzip && !zlib) return data;
    z_stream stream{};
    // Adding 16 to the window bits makes zlib expect a gzip wrapper instead of its own.
    if (inflateInit2(&stream, gzip ? 16 + MAX_WBITS : MAX_WBITS) != Z_OK)
        throw std::invalid_argument("particle effect: cannot unpack the texture data");
    std::vector<std::uint8_t> out;
    std::uint8_t chunk[16384];
    stream.next_in = data.data();
    stream.avail_in = static_cast<uInt>(data.size());
    int status;
    do {
        stream.next_out = chunk;
        stream.avail_out = sizeof chunk;
        // Input that ends too early makes inflate() return Z_BUF_ERROR once it can get no further,
        // which leaves the loop and leads to the throw below.
        status = inflate(&stream, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END) break;
        out.insert(out.end(), chunk, chunk + (sizeof chunk - stream.avail_out));
        // Emitter pictures are small; a stream that unpacks beyond this is not one.
        if (out.size() > 64u * 1024 * 1024) status = Z_DATA_ERROR;
    } while (status == Z_OK);
    inflateEnd(&stream);
    // Only a stream that reached its end counts. The size limit overwrites the status, so even an
    // oversized last chunk is refused, and zlib's state has been released before the throw.
    if (status != Z_STREAM_END) throw std::invalid_argument("particle effect: corrupt texture data");
    return out;
}

}  // namespace

ParticleConfig ParticleConfig::parse(const std::string& xml) {
    pugi::xml_document doc;
    if (!doc.load_string(xml.c_str())) throw std::invalid_argument("particle effect: not XML");
    const pugi::xml_node root = doc.child("particleEmitterConfig");
    if (!root) throw std::invalid_argument("particle effect: no particleEmitterConfig element");
    // Element names differ in case between tools (particleLifespanVariance, FinishParticleSizeVariance).
    std::map<std::string, pugi::xml_node> nodes;
    // emplace() keeps the first of several elements whose names are equal in lower case.
    for (pugi::xml_node n : root.children()) nodes.emplace(lower(n.name()), n);
    auto node = [&](const char* name) {
        auto it = nodes.find(lower(name));
        return it == nodes.end() ? pugi::xml_node() : it->second;
    };
    auto value = [&](const char* name, float& out) {
        if (auto n = node(name)) out = n.attribute("value").as_float(out);
    };
    auto point = [&](const char* name, float& x, float& y) {
        if (auto n = node(name)) x = n.attribute("x").as_float(x), y = n.attribute("y").as_float(y);
    };
    auto color = [&](const char* name, ParticleColor& c) {
        if (auto n = node(name)) {
            c.red = n.attribute("red").as_float(c.red);
            c.green = n.attribute("green").as_float(c.green);
            c.blue = n.attribute("blue").as_float(c.blue);
            c.alpha = n.attribute("alpha").as_float(c.alpha);
        }
    };

    ParticleConfig c;
    float type = 0, maxParticles = float(c.maxParticles), src = float(c.blendFuncSource),
          dst = float(c.blendFuncDestination);
    value("emitterType", type);
    // Exactly 1 selects the radial emitter; a missing element or any other number means gravity.
    c.emitterType = type == 1 ? EmitterType::Radial : EmitterType::Gravity;
    point("sourcePosition", c.sourceX, c.sourceY);
    point("sourcePositionVariance", c.sourceVarianceX, c.sourceVarianceY);
    // The default goes in as a float and the result is cut to a whole number: 250.7 gives 250, -5
    // gives 0. NaN is tested separately because std::clamp would pass it on.
    value("maxParticles", maxParticles);
    // Clamped as a float: an infinite or huge count must not reach the integer conversion.
    c.maxParticles =
        std::isnan(maxParticles) ? 0 : static_cast<int>(std::clamp(maxParticles, 0.0f, 100000.0f));
    value("duration", c.duration);
    value("particleLifeSpan", c.lifespan);
    value("particleLifespanVariance", c.lifespanVariance);
    value("startParticleSize", c.startSize);
    value("startParticleSizeVariance", c.startSizeVariance);
    value("finishParticleSize", c.endSize);
    value("finishParticleSizeVariance", c.endSizeVariance);
    value("angle", c.emitAngle);
    value("angleVariance", c.emitAngleVariance);
    value("rotationStart", c.startRotation);
    value("rotationStartVariance", c.startRotationVariance);
    value("rotationEnd", c.endRotation);
    value("rotationEndVariance", c.endRotationVariance);
    value("speed", c.speed);
    value("speedVariance", c.speedVariance);
    point("gravity", c.gravityX, c.gravityY);
    value("radialAcceleration", c.radialAcceleration);
    value("radialAccelVariance", c.radialAccelerationVariance);
    value("tangentialAcceleration", c.tangentialAcceleration);
    value("tangentialAccelVariance", c.tangentialAccelerationVariance);
    value("maxRadius", c.maxRadius);
    value("maxRadiusVariance", c.maxRadiusVariance);
    value("minRadius", c.minRadius);
    value("minRadiusVariance", c.minRadiusVariance);
    value("rotatePerSecond", c.rotatePerSecond);
    value("rotatePerSecondVariance", c.rotatePerSecondVariance);
    color("startColor", c.startColor);
    color("startColorVariance", c.startColorVariance);
    color("finishColor", c.endColor);
    color("finishColorVariance", c.endColorVariance);
    value("blendFuncSource", src);
    value("blendFuncDestination", dst);
    // Blend factors are small GL constants; anything that is not one keeps the default.
    auto factor = [](float v, int fallback) { return v >= 0 && v <= 65535 ? static_cast<int>(v) : fallback; };
    // NaN fails both comparisons and so keeps the default too; a fraction is cut off, 770.9 giving
    // 770.
    c.blendFuncSource = factor(src, c.blendFuncSource);
    c.blendFuncDestination = factor(dst, c.blendFuncDestination);
    if (auto t = node("texture")) {
        c.textureName = t.attribute("name").as_string();
        if (const char* data = t.attribute("data").as_string(); *data)
            c.textureData = unpack(decodeBase64(data));
    }
    return c;
}

}  // namespace engine
