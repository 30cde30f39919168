// The small picture of a vehicle model from the vehicle-pictures host. Many models have none: a name whose
// picture failed to load once is remembered for the page's life and not asked for again, and a missing picture
// shows as a box in the vehicle's colour, or nothing with `hideIfMissing`.
import { createSignal, Show } from 'solid-js';
import { vehiclePictureUrl } from '../foundation/api/vehiclePictureUrl';
import { cx } from '../foundation/uiKit/styles';
import { hexColor } from './vehicles';

const NO_COLOR = '#404040';
const [failedNames, setFailedNames] = createSignal<ReadonlySet<string>>(new Set());

export function VehiclePicture(props: {
  name: string | undefined;
  /** The vehicle's colour; anything but "#" and six hex digits counts as none. */
  color?: string;
  hideIfMissing?: boolean;
  class?: string;
}) {
  const name = () => props.name?.trim() ?? '';
  const missing = () => name() === '' || failedNames().has(name());
  const box = cx('h-16 w-28 shrink-0 rounded-md', props.class);
  return (
    <Show
      when={!missing()}
      fallback={
        <Show when={!props.hideIfMissing}>
          <div
            data-testid="vehicle-picture-missing"
            class={box}
            style={{ background: hexColor(props.color) ?? NO_COLOR }}
          />
        </Show>
      }
    >
      <img
        src={vehiclePictureUrl(name())}
        alt={name()}
        class={cx(box, 'object-contain')}
        onError={() => setFailedNames((names) => new Set(names).add(name()))}
      />
    </Show>
  );
}
