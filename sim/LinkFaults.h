#pragma once

#include <cstdint>

namespace sim {

// Faults one emulated luminaire's link injects, drawn from a seeded generator
// so a failing run can be repeated. Probabilities are per answer.
struct LinkFaults {
    uint32_t seed = 1;
    int latencyMs = 0;            // added to every answer
    double dropAnswer = 0.0;      // the answer never arrives
    double corruptByte = 0.0;     // one byte of the answer frame flipped
    double splitAnswer = 0.0;     // the answer arrives in several deliveries
    double noiseBeforeStx = 0.0;  // garbage bytes before the frame
    double busyStorm = 0.0;       // the next busyStormLength answers say busy
    int busyStormLength = 5;
    double disconnect = 0.0;     // the link drops instead of answering
    bool refuseConnect = false;  // connects fail
    // A never-ending answer: from the answer numbered floodAfter on (counted
    // from when the faults were set), the link sends a stream of bytes for
    // floodMs instead of answering: noise, or with floodFrames whole frames
    // under a sequence number nobody waits for.
    int floodMs = 0;
    int floodAfter = 0;
    bool floodFrames = false;
};

}  // namespace sim
