// The beta tester's settings page "profileStyle": the preview, the name style, the banner and the theme
// colours. The controls take the stored style once; every change after that is the member's, saved through
// the one pending patch, which is sent at once when the page closes.
import { createSignal, Match, onCleanup, onMount, Show, Switch } from 'solid-js';
import { uploadSettings } from '../../channels/profile/imageUpload';
import { apiClient } from '../../foundation/api/apiClient';
import { ApiError } from '../../foundation/api/errors';
import type { ServiceRecord } from '../../foundation/api/request';
import { pushToast } from '../../foundation/feedback';
import { Card, EmptyState } from '../../foundation/uiKit';
import { useI18n } from '../../i18n/I18nProvider';
import { BannerSection } from './BannerSection';
import { readBannerRecord, type BannerRecord } from './bannerRecord';
import { NameStyleSection } from './NameStyleSection';
import { loadPreviewIdentity, type PreviewIdentity } from './previewIdentity';
import { applyPatch, readControls, type StyleControls, type StylePatch } from './styleControls';
import { createStyleSaver } from './styleSaver';
import { StylePreview } from './StylePreview';
import { ThemeColorsSection } from './ThemeColorsSection';

// A brush over a card, the profile style page.
export const profileStyleIcon = 'M4 5h12v10H4zM7 12l2-2 2 2M14 21l6-6-2-2-6 6v2z';

type PageState = 'loading' | 'ready' | 'forbidden' | 'error';

export function ProfileStylePage() {
  const { t } = useI18n();
  const [state, setState] = createSignal<PageState>('loading');
  const [controls, setControls] = createSignal<StyleControls>({ name: {} });
  const [banner, setBanner] = createSignal<BannerRecord>(readBannerRecord(null));
  const [identity, setIdentity] = createSignal<PreviewIdentity | null>(null);
  const [uploadsOn, setUploadsOn] = createSignal(false);

  const takeRecord = (style: ServiceRecord) => setBanner(readBannerRecord(style));

  const saver = createStyleSaver({
    send: (patch) => apiClient.setProfileStyle(patch),
    saved: (answer) => takeRecord((answer as { style: ServiceRecord }).style),
    failed: (error) => {
      console.error('profile style save failed', error);
      pushToast({ kind: 'error', key: 'settings.profileStyle.failed' });
    },
  });

  const change = (patch: StylePatch) => {
    setControls(applyPatch(controls(), patch));
    saver.change(patch);
  };

  async function load() {
    try {
      const { style } = await apiClient.profileStyle();
      takeRecord(style);
      if (state() !== 'ready') {
        setControls(readControls(style));
        setState('ready');
      }
    } catch (error) {
      if (state() === 'ready') return console.error('profile style reload failed', error);
      if (error instanceof ApiError && error.status === 403) return setState('forbidden');
      console.error('profile style load failed', error);
      setState('error');
    }
  }

  onMount(() => {
    void load();
    void loadPreviewIdentity().then(setIdentity);
    void uploadSettings().then((settings) =>
      setUploadsOn(settings.enabled && Object.hasOwn(settings.purposes, 'banner')),
    );
    const reload = () => void load();
    window.addEventListener('tolvo:profile-style', reload);
    onCleanup(() => window.removeEventListener('tolvo:profile-style', reload));
  });
  onCleanup(() => void saver.flush());

  return (
    <div data-page="profileStyle" class="space-y-4">
      <Switch>
        <Match when={state() === 'loading'}>
          <EmptyState title={t('common.loading')} />
        </Match>
        <Match when={state() === 'forbidden'}>
          <EmptyState
            title={t('settings.profileStyle.notMember')}
            hint={t('settings.profileStyle.notMemberHint')}
          />
        </Match>
        <Match when={state() === 'error'}>
          <EmptyState title={t('common.error')} />
        </Match>
        <Match when={state() === 'ready'}>
          <p class="text-sm text-fg-muted">{t('settings.profileStyle.intro')}</p>
          <Show when={identity()}>
            {(shown) => <StylePreview identity={shown()} controls={controls()} banner={banner()} />}
          </Show>
          <Card>
            <NameStyleSection name={controls().name} onChange={change} />
          </Card>
          <Card>
            <BannerSection banner={banner()} uploadsOn={uploadsOn()} onStyle={takeRecord} />
          </Card>
          <Card>
            <ThemeColorsSection controls={controls()} onChange={change} />
          </Card>
        </Match>
      </Switch>
    </div>
  );
}
