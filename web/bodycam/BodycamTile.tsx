// One member's live bodycam: the tile holds a view of that member for as long as it is shown, so the page's one
// viewer connection receives the bodycam exactly while some tile wants it, and plays the track it delivers.
import { createEffect, createSignal, on, onCleanup, Show } from 'solid-js';
import { useI18n } from '../i18n/I18nProvider';
import { cx } from '../foundation/uiKit/styles';
import { BodycamHud } from './BodycamHud';
import { useBodycam } from './BodycamProvider';

export interface BodycamTileProps {
  userId: string;
  name: string;
  subtitle?: string;
  class?: string;
  /** The body-camera look over the picture; on unless false. */
  overlay?: boolean;
  /** The bodycam's sound; off unless false. */
  muted?: boolean;
}

export function BodycamTile(props: BodycamTileProps) {
  const { t } = useI18n();
  const bodycam = useBodycam();
  const [ready, setReady] = createSignal(false);
  let video!: HTMLVideoElement;

  // The new member's view is taken before the old one is given up, so that a tile changing member never
  // leaves the connection without a wanted bodycam, which would end it and open a new one.
  let held: string | null = null;
  createEffect(() => {
    const userId = props.userId;
    bodycam.acquireView(userId);
    if (held !== null) bodycam.releaseView(held);
    held = userId;
  });
  onCleanup(() => {
    if (held !== null) bodycam.releaseView(held);
  });

  const track = () => bodycam.videoTrackFor(props.userId);
  createEffect(
    on(track, (current) => {
      setReady(false);
      if (!current) return;
      current.attach(video);
      onCleanup(() => current.detach(video));
    }),
  );
  createEffect(() => (video.muted = props.muted !== false));

  return (
    <div class={cx('relative overflow-hidden bg-black', props.class)} data-bodycam-tile={props.userId}>
      <video
        ref={video}
        autoplay
        playsinline
        class="absolute inset-0 h-full w-full object-contain"
        onLoadedData={() => video.videoWidth > 0 && setReady(true)}
        onEmptied={() => setReady(false)}
      />
      <Show
        when={track()}
        fallback={
          <div class="absolute inset-0 flex flex-col items-center justify-center gap-2 text-xs text-white/70">
            <span class="size-5 animate-spin rounded-full border-2 border-white/70 border-t-transparent" />
            {t('bodycam.connecting')}
          </div>
        }
      >
        <Show
          when={ready()}
          fallback={
            <div class="absolute inset-0 flex items-center justify-center gap-2 text-xs text-white/70">
              <span class="size-2 rounded-full bg-amber-400" />
              {t('bodycam.noSignal')}
            </div>
          }
        >
          <Show when={props.overlay !== false}>
            <BodycamHud name={props.name} subtitle={props.subtitle} />
          </Show>
        </Show>
      </Show>
    </div>
  );
}
