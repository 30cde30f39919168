// One row of the timeline's scrolling area. A press on the row itself, not on a block in it, moves the
// playhead, and a drag moves it along.
import type { JSX } from 'solid-js';
import type { TimelineGeometry } from './timelineGeometry';

export function TimelineLane(props: {
  role: string;
  height: number;
  geometry: TimelineGeometry;
  children: JSX.Element;
}) {
  return (
    <div
      data-role={props.role}
      class="relative border-b border-fg/10"
      style={{ height: `${props.height}px` }}
      onPointerDown={(event) => event.target === event.currentTarget && props.geometry.seekDrag(event)}
    >
      {props.children}
    </div>
  );
}
