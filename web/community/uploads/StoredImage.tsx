// A stored upload shown through the page's image caches: the fallback while it loads, a grey placeholder
// named by `alt` when it cannot be had.
import { createResource, Match, Switch, type JSX } from 'solid-js';
import { uploadImageUrl } from '../../channels/profile/imageCache';
import type { ImageSize } from '../../foundation/api/uploads';
import { PathIcon } from '../../foundation/uiKit';
import { cx } from '../../foundation/uiKit/styles';

export const imageIcon = 'M4 5h16v14H4zM4 15l4-4 4 4 3-3 5 5M15 9h.01';

export function StoredImage(props: {
  id: string;
  size: ImageSize;
  alt: string;
  class?: string;
  fallback?: JSX.Element;
}) {
  const [url] = createResource(
    () => [props.id, props.size] as const,
    ([id, size]) => uploadImageUrl(id, size),
  );
  return (
    <Switch>
      <Match when={url.error}>
        <div
          role="img"
          aria-label={props.alt}
          class={cx('flex items-center justify-center bg-fg/10 text-fg-faint', props.class)}
        >
          <PathIcon d={imageIcon} class="size-6" />
        </div>
      </Match>
      <Match when={url.loading}>{props.fallback}</Match>
      <Match when={url()}>
        {(src) => <img src={src()} alt={props.alt} draggable={false} class={props.class} />}
      </Match>
    </Switch>
  );
}
