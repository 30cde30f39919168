// The measures the manoeuvre builder judges a route by. Distances are in map
// px; those chosen in metres are converted here.
import { METRES_PER_PX } from './roadNetwork';

const metres = (m: number) => m / METRES_PER_PX;

/** Approach and exit bearings are measured over this stretch before the decision and after the cluster. */
export const BEARING_SPAN_PX = 40;

/** The smallest total turn that can become a turn instruction. */
export const MIN_TURN_DEG = 25;
/** From here a turn is "left"/"right" (below: "slight-"), and branch-based turns need this much route turn. */
export const TURN_DEG = 55;
/** From here a turn is "sharp-". */
export const SHARP_DEG = 135;
/** From here a turn is a U-turn. */
export const UTURN_DEG = 170;

/** A moderate turn is announced when some branch leaves at less than max(60°, turn + 35°). */
export const MODERATE_BRANCH_DEG = 60;
export const MODERATE_MARGIN_DEG = 35;

// Branch tests for an almost straight route.
export const STRAIGHT_BRANCH_DEG = 45;
export const SPEED_DIFF_KMH = 10;
export const FIRST_MARGIN_DEG = 25;
export const ROUTE_MARGIN_DEG = 10;

/** Junction cluster length. */
export const CLUSTER_PX = metres(30);
/** How far beyond the decision a slight turn's split must lie before the instruction moves there. */
export const RELOCATE_PX = metres(30);
/** Shape points beyond this end a cluster. */
export const CLUSTER_SHAPE_PX = metres(90);

/** A branch is followed and compared with the route over this length. */
export const BRANCH_PX = metres(110);
/** The route ahead is taken over 1.4 times the branch length. */
export const ROUTE_AHEAD_PX = 1.4 * BRANCH_PX;
/** Distance from the route at which a branch counts as separated; also the back distance of a bearing on a polyline. */
export const SEPARATED_PX = metres(12);
/** Bearings of a branch and of the route are measured this far after the separation. */
export const AFTER_SEPARATION_PX = metres(15);
/** Branch sampling starts here and steps by the step. */
export const SAMPLE_START_PX = 4;
export const SAMPLE_STEP_PX = 5;
/** Tolerance of the walk back to where a branch began to diverge. */
export const DIVERGENCE_TOLERANCE_PX = 0.4;
/** A followed branch stops at a continuation turning more than this. */
export const BRANCH_CONTINUATION_DEG = 100;
/** Branch following and lane following take at most this many continuation steps. */
export const MAX_CONTINUATION_STEPS = 8;

// The lane probe.
/** The probe lies this far before the decision node. */
export const PROBE_BACK_PX = metres(14);
/** Half the probe's length across the road. */
export const PROBE_HALF_WIDTH_PX = metres(13);
/** Margin round the probe when looking for edges in the grid. */
export const PROBE_GRID_MARGIN_PX = 2;
/** Lanes closer than this across merge. */
export const LANE_MERGE_PX = metres(1.5);
/** A lane must be drivable within this angle of the approach. */
export const LANE_HEADING_DEG = 30;
export const MIN_LANES = 2;
export const MAX_LANES = 6;
/** Below this distance from the probe only almost straight continuations are followed (the 14 m less 3 m). */
export const LANE_STRAIGHT_PX = metres(11);
export const LANE_STRAIGHT_DEG = 12;
/** Lanes are followed this far beyond the cluster end. */
export const LANE_BEYOND_PX = metres(18);
/** A lane's turn is the bearing over this last stretch of its path. */
export const LANE_TURN_SPAN_PX = metres(10);
export const LANE_UTURN_DEG = 150;
export const LANE_STRAIGHT_TURN_DEG = 35;
/** A lane reaching a route node this soon after the cluster end leads along the route. */
export const LANE_ROUTE_REACH_PX = metres(60);

/** A slight turn this soon before a turn to the same side (or a U-turn) is dropped. */
export const SLIGHT_DROP_PX = metres(70);
/** Manoeuvres of compatible types this close merge. */
export const MERGE_PX = metres(25);
/** Lights and stops closer than this to the previous one count once; passes keep this far from both neighbours. */
export const CONTROL_SPACING_PX = 60;
