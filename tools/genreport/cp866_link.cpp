// The generator is a stand-alone tool without the program's libraries; it takes the one
// conversion it needs from the platform's source.
#include "platform/cp866.cpp"
