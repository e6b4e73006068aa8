// Lines added after a solution where the computed pressure leaves the physics the solution assumes:
// absolute pressure below the liquid's vapour pressure (the liquid flashes, a siphon's column
// separates: the numbers there describe nothing real), and gauge pressure below atmospheric (air is
// drawn in at any leak, vacuum-rated parts are needed).
#pragma once

namespace vt {

class Project;
class MessageList;

// Adds one warning or note line per element of every drawn line, each attached to its element, in
// the order the lines and their elements are drawn. Elevations between anchors (gauges, supplies,
// pumps, pressure valves) are carried along the pipe lengths as the drawing carries them.
void addPressureWarnings(const Project& p, MessageList& list);

}  // namespace vt
