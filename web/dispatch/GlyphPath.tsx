// One 24 × 24 glyph as an SVG path in a dark ink: filled glyphs by the even-odd rule, stroked ones with round caps.
import type { CallGlyph } from './callGlyphs';

const INK = '#111827';

export function GlyphPath(props: { glyph: CallGlyph; transform?: string }) {
  return (
    <path
      d={props.glyph.d}
      transform={props.transform}
      fill={props.glyph.stroked ? 'none' : INK}
      fill-rule="evenodd"
      stroke={props.glyph.stroked ? INK : 'none'}
      stroke-width="2"
      stroke-linecap="round"
    />
  );
}
