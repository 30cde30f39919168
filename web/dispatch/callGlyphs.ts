// A 24 × 24 glyph for every call kind, as SVG path data. Filled glyphs are drawn with the even-odd rule, so
// the inner shapes of a path are holes; the stroked ones want a stroke of about 2 with round caps.
import type { CallKind } from './callKindRules';

export interface CallGlyph {
  d: string;
  stroked: boolean;
}

const filled = (d: string): CallGlyph => ({ d, stroked: false });
const stroked = (d: string): CallGlyph => ({ d, stroked: true });

export const callGlyphs: Readonly<Record<CallKind, CallGlyph>> = {
  fire: filled(
    'M12 2c.6 3.2 5.5 6 5.5 11.5a5.5 5.5 0 0 1-11 0c0-2.6 1.4-4.5 2.8-5.7.1 1.9.9 3.2 2.2 3.7-.5-3.1-.3-6.5.5-9.5z',
  ),
  medical: filled('M9 3h6v6h6v6h-6v6H9v-6H3V9h6z'),
  road: filled('M9 2h2l-1 20H4zM13 2h2l5 20h-6zM11.2 4h1.6v3h-1.6zM11.2 10h1.6v4h-1.6zM11 17h2v4h-2z'),
  other: filled('M12 2a10 10 0 1 1 0 20a10 10 0 1 1 0-20zM11 6h2v8h-2zM11 16h2v2h-2z'),
  phone: filled(
    'M5 3h4l2 5-2.5 1.5a11 11 0 0 0 6 6L16 13l5 2v4a2 2 0 0 1-2 2A16 16 0 0 1 3 5a2 2 0 0 1 2-2z',
  ),
  police: filled(
    'M12 2l8 3v6c0 5-3.4 9.4-8 11-4.6-1.6-8-6-8-11V5zM12 7l1.2 2.8 3 .3-2.3 2 .7 3-2.6-1.6-2.6 1.6.7-3-2.3-2 3-.3z',
  ),
  dot: filled('M10.5 3h3l1.2 5H9.3zM9 10h6l1 4H8zM7.5 16h9l1 4H21v2H3v-2h3.5z'),
  house: filled('M12 3l9 8h-3v10h-4v-6h-4v6H6V11H3z'),
  all: filled('M12 2l2.9 6.3 6.9.8-5.1 4.7 1.4 6.8L12 17.2l-6.1 3.4 1.4-6.8-5.1-4.7 6.9-.8z'),
  bridge_collapse: filled(
    'M2 8h8l-1 3H2zM14 8h8v3h-7zM4 11h2v9H4zM18 11h2v9h-2zM10.5 13l2 1-1.5 4-2-1zM13 16h2v2h-2z',
  ),
  gas_explosion: filled('M12 1l2 6 5-3-2 5 6 1-5 3 4 5-6-1-1 6-3-5-3 5-1-6-6 1 4-5-5-3 6-1-2-5 5 3z'),
  mva: filled(
    'M5 11l2-5h10l2 5h1a1 1 0 0 1 1 1v5h-2v2h-3v-2H8v2H5v-2H3v-5a1 1 0 0 1 1-1zM7.3 11h9.4l-1.2-3h-7zM6.5 13a1.5 1.5 0 1 0 0 3a1.5 1.5 0 1 0 0-3zM17.5 13a1.5 1.5 0 1 0 0 3a1.5 1.5 0 1 0 0-3z',
  ),
  plane_crash: filled('M21 3l-2 1-5 5-9-2-2 2 7 4-3 3H4l-1 1 4 2 2 4 1-1v-3l3-3 4 7 2-2-2-9 5-5 1-2z'),
  strong_winds: stroked('M3 8h11a3 3 0 1 0-3-3M3 12h16a3 3 0 1 1-3 3M3 16h8'),
  tunnel_collapse: filled('M2 21V11a10 10 0 0 1 20 0v10h-5v-8a5 5 0 0 0-10 0v8zM9 17l3-2 3 2v4H9z'),
  oil_spill: filled(
    'M12 2c3 4.5 6 7.5 6 11a6 6 0 0 1-12 0c0-3.5 3-6.5 6-11zM3 21c2-1.5 4-1.5 6 0s4 1.5 6 0 4-1.5 6 0v1H3z',
  ),
  chemical_spill: filled('M9 2h6v2h-1v5l6 10a2 2 0 0 1-1.7 3H5.7A2 2 0 0 1 4 19l6-10V4H9zM8 16h8l-2-3.5h-4z'),
  dot_lamp: filled(
    'M7 21h6v1H7zM9 6h2v15H9zM9 6a4 4 0 0 1 4-4h3a4 4 0 0 1 4 4v1h-2V6a2 2 0 0 0-2-2h-3a2 2 0 0 0-2 2zM15 8h6l-1 3h-4z',
  ),
  dot_oil: filled(
    'M4 9h10l4-3 3 1-5 6v6H4zM7 6h4v3H7zM19 14c1 1.5 2 2.7 2 3.8a2 2 0 0 1-4 0c0-1.1 1-2.3 2-3.8z',
  ),
  dot_impound: filled(
    'M10 2h4v5a2 2 0 1 1-2 2h1.5a.5.5 0 1 0 .5-.5V4h-4zM4 15l2-4h12l2 4v5h-3v-2H7v2H4zM6.5 15h3v1.5h-3zM14.5 15h3v1.5h-3z',
  ),
  dot_traffic_light: stroked(
    'M8 2h8v16H8zM12 18v4M10.5 6a1.5 1.5 0 1 0 3 0a1.5 1.5 0 1 0-3 0M10.5 10a1.5 1.5 0 1 0 3 0a1.5 1.5 0 1 0-3 0M10.5 14a1.5 1.5 0 1 0 3 0a1.5 1.5 0 1 0-3 0',
  ),
  dot_trees: filled('M12 2l6 8h-3l5 6h-7v6h-2v-6H4l5-6H6z'),
  dot_hydrant: filled('M9 4a3 3 0 0 1 6 0v1h1v2h-1v3h3v3h-3v6h2v2H6v-2h2v-6H5v-3h3V7H7V5h2z'),
  dot_debris: filled('M2 20l3-6 4-1 3 3 2-4 5 1 3 7zM8 9l2-3 3 1v3l-3 1z'),
  dot_flat_tire: filled(
    'M3 20v-3a9 9 0 0 1 18 0v3zM9.5 16a2.5 2.5 0 1 0 5 0a2.5 2.5 0 1 0-5 0zM1 21h22v1H1z',
  ),
  police_jewelry: filled('M7 3h10l5 6-10 12L2 9zM8.2 5L6 9h4zM15.8 5l-1.8 4h4z'),
  police_atm: filled('M3 3h18v14H3zM5 5v6h14V5zM8 13h8v2H8zM9 17h6v4H9z'),
  police_register: filled('M4 10h16l2 10H2zM6 3h7v5H6zM8 12h2v2H8zM11 12h2v2h-2zM14 12h2v2h-2zM7 16h10v2H7z'),
};
