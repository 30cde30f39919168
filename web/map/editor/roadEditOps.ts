// The road editor changes a network only through these operations. Each takes
// a network and returns a new one, so undo keeps earlier networks as they are.
export { curveOrNone, type EdgeFields } from './editRules';
export {
  addEdge,
  addNode,
  deleteEdges,
  deleteNode,
  flipOneWay,
  mergeNodes,
  moveNode,
  setCurve,
  setEdgeFields,
  setGuide,
  splitEdge,
  toggleLight,
  toggleStop,
} from './nodeEdgeOps';
export { chainProblem, chainToCurves, findChain, type ChainProblem, type ChainResult } from './chainOps';
export { addPlace, deletePlace, updatePlace } from './placeOps';
export {
  addPort,
  createIntersection,
  deleteIntersection,
  removePort,
  setTurnBlocked,
  toggleTurn,
  updateIntersection,
} from './intersectionOps';
export { findRoundabouts, type Roundabout, type RoundaboutArm } from './roundabouts';
export {
  createRoundabout,
  deleteRingNode,
  deleteRoundabout,
  makeCircular,
  moveRingNode,
  updateRoundabout,
} from './roundaboutOps';
export {
  addArm,
  addArmInLargestGap,
  connectDirection,
  refitArm,
  refitArms,
  refitPortCurve,
  removeArm,
  ARM_TAKEN,
  type ArmPorts,
  type ArmResult,
  type ArmSides,
} from './roundaboutArms';
export { copySelection, pasteClip, type PasteResult, type RoadClip, type RoadSelection } from './clipboard';
export { networkStats, type NetworkStats } from './networkStats';
export { EditHistory } from './editHistory';
export { checkNetwork } from './checkNetwork';
