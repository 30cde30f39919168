// The thresholds of turn-by-turn guidance. Distances in map px unless named in metres.

/** A fix this close to the route is on it. */
export const ON_ROUTE_PX = 90;
/** Off-route fixes in a row before a re-route; one is enough after a gap this long or a fix unlike the prediction. */
export const OFF_ROUTE_FIXES = 2;
export const LONG_GAP_MS = 3500;
/** Least time between two route computations. */
export const MIN_ROUTING_GAP_MS = 4000;
/** A change along the route this large counts as moving backwards or forwards. */
export const ALONG_MOVE_PX = 6;
/** Backward movement that forces a re-route. */
export const BACKWARDS_REROUTE_PX = 60;
/** Arrival: what is left of the route, or the straight distance to the destination. */
export const ARRIVED_ALONG_M = 25;
export const ARRIVED_STRAIGHT_M = 30;
/** After arrival, navigation ends by itself. */
export const ARRIVED_END_MS = 8000;
/** Least movement between raw fixes that gives a movement heading. */
export const HEADING_MOVE_PX = 8;
/** The shown pose snaps onto a road this close. */
export const POSE_SNAP_PX = 60;
/** The trail between two shown poses d apart follows the roads for at most 2.2 · d + 40 px. */
export const TRAIL_FACTOR = 2.2;
export const TRAIL_EXTRA_PX = 40;
/** A heading taken from the trail needs its last-but-one point this far away. */
export const TRAIL_HEADING_PX = 3;
export const NOTICE_MS = 9000;
export const OFFER_MS = 30_000;
/** Road alerts ahead within this distance are reported. */
export const AHEAD_M = 1000;
/** After a detour, a fresh route must be this much faster to be offered. */
export const ROAD_OPEN_GAIN_S = 30;
/** The cost of the roads of the alert being avoided when searching a way round it. */
export const AVOID_COST_S = 1800;
