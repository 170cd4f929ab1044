// effects.cpp: the one-shot effects that play in place of a piece: the
// Dorplino's and the Grumjug's hits, the blast and the bomb's explosion.
#include "game/dorple.h"

// Each takes its set of the facing-event table, with the kind equal to the set.
dorpbop::dorpbop() { assign_fevent(0, 2, KIND_OF_SET); }

grumbop::grumbop() { assign_fevent(1, 3, KIND_OF_SET); }

dorpblast::dorpblast() { assign_fevent(2, 2, KIND_OF_SET); }

bombeat::bombeat() { assign_fevent(3, 2, KIND_OF_SET); }
