// A call kind's glyph as the dispatch views draw it: dark on the coloured disc of a call marker.
import { callGlyphs } from './callGlyphs';
import type { CallKind } from './callKindRules';

const INK = '#111827';

export function CallGlyphIcon(props: { kind: CallKind; size: number }) {
  const glyph = () => callGlyphs[props.kind];
  return (
    <svg viewBox="0 0 24 24" width={props.size} height={props.size} aria-hidden="true">
      <path
        d={glyph().d}
        fill={glyph().stroked ? 'none' : INK}
        fill-rule="evenodd"
        stroke={glyph().stroked ? INK : 'none'}
        stroke-width="2"
        stroke-linecap="round"
      />
    </svg>
  );
}
