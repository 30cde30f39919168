// A call's marker as the dispatch views draw it: its kind's glyph on a disc of the kind's colour.
import { callColor, callKind, type CadCall } from './cadCallHelpers';
import { CallGlyphIcon } from './CallGlyphIcon';

export function CallMarker(props: { call: CadCall; size: number }) {
  const kind = () => callKind(props.call);
  return (
    <span
      class="inline-flex shrink-0 items-center justify-center rounded-full border-2 border-black/70"
      style={{
        width: `${props.size}px`,
        height: `${props.size}px`,
        background: callColor(kind(), props.call.Team).color,
      }}
    >
      <CallGlyphIcon kind={kind()} size={Math.round(props.size * 0.55)} />
    </span>
  );
}
