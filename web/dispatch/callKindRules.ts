// The kinds of CAD call and the description patterns that pick them. Every pattern is tested against the
// lower-cased call description; within a list the first match wins.

export const callKinds = [
  'fire',
  'medical',
  'road',
  'other',
  'phone',
  'police',
  'dot',
  'house',
  'all',
  'bridge_collapse',
  'gas_explosion',
  'mva',
  'plane_crash',
  'strong_winds',
  'tunnel_collapse',
  'oil_spill',
  'chemical_spill',
  'dot_lamp',
  'dot_oil',
  'dot_impound',
  'dot_traffic_light',
  'dot_trees',
  'dot_hydrant',
  'dot_debris',
  'dot_flat_tire',
  'police_jewelry',
  'police_atm',
  'police_register',
] as const;

export type CallKind = (typeof callKinds)[number];

export type KindRule = readonly [kind: CallKind, pattern: RegExp];

/** Incidents for every team ("all" or "any"). */
export const incidentKindRules: readonly KindRule[] = [
  ['bridge_collapse', /bridge/],
  ['tunnel_collapse', /tunnel/],
  ['gas_explosion', /gas\s*station|fuel|petrol|explos/],
  ['plane_crash', /\bplane\b|aircraft|airplane|\bjet\b/],
  ['oil_spill', /\boil\b/],
  ['chemical_spill', /chemical|hazmat|toxic|\bspill\b/],
  ['strong_winds', /\bwind|storm|gale|hurricane|tornado/],
  ['mva', /vehicle|\bcar\b|collision|crash|traffic|\bmva\b|pile[\s-]?up|accident/],
];

export const policeKindRules: readonly KindRule[] = [
  ['house', /house\s*robbery/],
  ['police_jewelry', /jewel/],
  ['police_atm', /\batm\b/],
  ['police_register', /cash\s*register|register/],
];

export const dotKindRules: readonly KindRule[] = [
  ['dot_traffic_light', /traffic\s*light|signal/],
  ['dot_lamp', /lamp|street\s*light|streetlight/],
  ['dot_oil', /\boil\b/],
  ['dot_impound', /impound|\btow(ed|ing)?\b/],
  ['dot_trees', /tree/],
  ['dot_hydrant', /hydrant/],
  ['dot_debris', /debris|rubble/],
  ['dot_flat_tire', /flat\s*(car\s*)?tire|flat\s*tyre|\btire\b/],
];

/** What makes a call of any other team a medical one, then a fire, then a road call. */
export const otherKindRules: readonly KindRule[] = [
  [
    'medical',
    /(injur|broken|unconscious|cardiac|overdose|bleed|wound|hurt|\bfell\b|\bfall\b|collapse|breathing|heart attack|stab|shot|gunshot|\bpain\b|\bsick\b|medical|\bems\b|reviv|cpr|laceration|seizure)/,
  ],
  ['fire', /(fire|smoke|flame|burn|gas leak)/],
  ['road', /(pothole|road|debris|traffic|streetlight|barrier|fallen tree|hydrant|\bsign\b)/],
];
