// Marker colours: the incident kinds that have their own, and the teams.

export interface CallColor {
  color: string;
  glow: string;
}

export const incidentColors: Readonly<Record<string, CallColor>> = {
  bridge_collapse: { color: '#f97316', glow: 'rgba(249,115,22,0.65)' },
  gas_explosion: { color: '#ef4444', glow: 'rgba(239,68,68,0.65)' },
  mva: { color: '#38bdf8', glow: 'rgba(56,189,248,0.65)' },
  plane_crash: { color: '#6366f1', glow: 'rgba(99,102,241,0.65)' },
  strong_winds: { color: '#06b6d4', glow: 'rgba(6,182,212,0.65)' },
  tunnel_collapse: { color: '#a16207', glow: 'rgba(161,98,7,0.7)' },
  oil_spill: { color: '#475569', glow: 'rgba(71,85,105,0.7)' },
  chemical_spill: { color: '#84cc16', glow: 'rgba(132,204,22,0.65)' },
};

const everyTeam: CallColor = { color: '#a855f7', glow: 'rgba(168,85,247,0.65)' };
const medical: CallColor = { color: '#ec4899', glow: 'rgba(236,72,153,0.65)' };

/** Keyed by the lower-cased team name. */
export const teamColors: Readonly<Record<string, CallColor>> = {
  sheriff: { color: '#22c55e', glow: 'rgba(34,197,94,0.65)' },
  police: { color: '#3b82f6', glow: 'rgba(59,130,246,0.65)' },
  dot: { color: '#eab308', glow: 'rgba(234,179,8,0.65)' },
  fire: { color: '#ef4444', glow: 'rgba(239,68,68,0.65)' },
  medical,
  ems: medical,
  all: everyTeam,
  any: everyTeam,
};

export const unknownTeamColor: CallColor = { color: '#9ca3af', glow: 'rgba(156,163,175,0.5)' };
