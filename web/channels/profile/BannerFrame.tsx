// A member's banner strip (5:2) on their primary card colour: a pending upload's full image when one is
// given, else the approved banner, both through the image caches.
import { createResource, Show, type JSX } from 'solid-js';
import { cx } from '../../foundation/uiKit/styles';
import { bannerImageUrl, uploadImageUrl } from './imageCache';
import { cardColors, readStyle, type ProfileStyle } from './profileInfo';

const NO_COLOUR = '#262626';

export function BannerFrame(props: {
  style: ProfileStyle | unknown;
  pendingId?: string | null;
  class?: string;
  children?: JSX.Element;
}) {
  const style = () => readStyle(props.style);
  const source = () => {
    if (props.pendingId) return { kind: 'pending' as const, id: props.pendingId };
    const bannerId = style().bannerId;
    return bannerId ? { kind: 'banner' as const, id: bannerId } : null;
  };
  const [picture] = createResource(source, (wanted) =>
    (wanted.kind === 'pending' ? uploadImageUrl(wanted.id, 'full') : bannerImageUrl(wanted.id)).catch(
      () => null,
    ),
  );
  return (
    <div
      data-banner
      class={cx('relative aspect-[5/2] w-full overflow-hidden', props.class)}
      style={{ background: cardColors(style())?.primary ?? NO_COLOUR }}
    >
      <Show when={source() && picture()}>
        {(url) => (
          <img src={url()} alt="" draggable={false} class="absolute inset-0 h-full w-full object-cover" />
        )}
      </Show>
      {props.children}
    </div>
  );
}
