// The lanes of the next manoeuvre: one column per lane between dashed dividers, each with the arrows of its turns;
// the lanes to use are white, the others grey.
import { For, Index } from 'solid-js';
import type { Lane, LaneTurn } from '../map/maneuver';

const arrows: Record<LaneTurn, string> = {
  straight: 'M12 21V5M7 10l5-5 5 5',
  right: 'M9 21v-8a4 4 0 0 1 4-4h6M15 5l4 4-4 4',
  left: 'M15 21v-8a4 4 0 0 0-4-4H5M9 5L5 9l4 4',
  uturn: 'M15 21V9a3 3 0 0 0-6 0v8M6 14l3 3 3-3',
};

export function GpsLanes(props: { lanes: readonly Lane[]; s: number }) {
  const width = () => 26 * props.s;
  return (
    <svg
      data-lanes
      width={width() * props.lanes.length}
      height={28 * props.s}
      viewBox={`0 0 ${24 * props.lanes.length} 24`}
    >
      <Index each={props.lanes}>
        {(lane, i) => (
          <g
            data-lane={lane().use ? 'use' : 'other'}
            transform={`translate(${24 * i} 0)`}
            fill="none"
            stroke={lane().use ? '#ffffff' : '#6b7280'}
            stroke-width={lane().use ? 2.6 : 2}
            stroke-linecap="round"
            stroke-linejoin="round"
          >
            <For each={lane().turns.length > 0 ? lane().turns : (['straight'] as LaneTurn[])}>
              {(turn) => <path d={arrows[turn]} />}
            </For>
            {i > 0 && (
              <line x1="0" y1="2" x2="0" y2="22" stroke="#9ca3af" stroke-width="1" stroke-dasharray="2 2" />
            )}
          </g>
        )}
      </Index>
    </svg>
  );
}
