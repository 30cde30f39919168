// A call kind's glyph as the dispatch views draw it: dark on the coloured disc of a call marker.
import { callGlyphs } from './callGlyphs';
import type { CallKind } from './callKindRules';
import { GlyphPath } from './GlyphPath';

export function CallGlyphIcon(props: { kind: CallKind; size: number }) {
  return (
    <svg viewBox="0 0 24 24" width={props.size} height={props.size} aria-hidden="true">
      <GlyphPath glyph={callGlyphs[props.kind]} />
    </svg>
  );
}
