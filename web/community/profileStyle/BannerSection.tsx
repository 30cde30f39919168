// The banner section: what is up or waiting, the last rejection, and either the cropper of a chosen picture or
// the buttons to pick one and to remove the banner. Sending, withdrawing and removing keep the page busy.
import { createSignal, Show } from 'solid-js';
import type { BannerCrop } from '../../channels/profile/bannerGeometry';
import { forgetUploadImage } from '../../channels/profile/imageCache';
import { uploadErrorToast, uploadImageFile } from '../../channels/profile/imageUpload';
import { apiClient } from '../../foundation/api/apiClient';
import { ApiError } from '../../foundation/api/errors';
import type { ServiceRecord } from '../../foundation/api/request';
import { confirmDialog, pushToast } from '../../foundation/feedback';
import { Button, SecondaryButton } from '../../foundation/uiKit';
import { useI18n } from '../../i18n/I18nProvider';
import { shortDateTime } from '../dates';
import { bannerFile } from './bannerImage';
import { BannerCropper } from './BannerCropper';
import type { BannerRecord } from './bannerRecord';

export interface BannerSectionProps {
  banner: BannerRecord;
  uploadsOn: boolean;
  /** The record takes the service's answer. */
  onStyle: (style: ServiceRecord) => void;
}

const serviceFailure = (error: unknown) => {
  console.error('banner change failed', error);
  pushToast({ kind: 'error', key: 'settings.profileStyle.failed' });
};

export function BannerSection(props: BannerSectionProps) {
  const { t, locale } = useI18n();
  const [file, setFile] = createSignal<File | null>(null);
  const [busy, setBusy] = createSignal(false);

  async function run(action: () => Promise<void>, failed: (error: unknown) => void) {
    if (busy()) return;
    setBusy(true);
    try {
      await action();
    } catch (error) {
      failed(error);
    } finally {
      setBusy(false);
    }
  }

  const send = (image: ImageBitmap, crop: BannerCrop) =>
    run(
      async () => {
        const upload = await uploadImageFile(await bannerFile(image, crop), 'banner');
        const answer = await apiClient.submitBanner(upload.id as string);
        props.onStyle(answer.style);
        setFile(null);
        pushToast({ kind: 'success', key: 'settings.profileStyle.sent' });
      },
      (error) => {
        if (!(error instanceof ApiError)) return pushToast(uploadErrorToast(error));
        if (error.status !== 409) return serviceFailure(error);
        console.error('the banner upload is gone', error);
        pushToast({ kind: 'error', key: 'settings.profileStyle.gone' });
      },
    );

  const remove = (pending: boolean) =>
    run(async () => {
      const removed = pending ? props.banner.pendingBannerId : props.banner.bannerId;
      const answer = await apiClient.removeBanner(pending);
      if (removed) forgetUploadImage(removed);
      props.onStyle(answer.style);
    }, serviceFailure);

  async function removeApproved() {
    const confirmed = await confirmDialog({
      titleKey: 'settings.profileStyle.removeTitle',
      messageKey: 'settings.profileStyle.removeMessage',
      confirmKey: 'settings.profileStyle.remove',
      danger: true,
    });
    if (confirmed) await remove(false);
  }

  const since = () => shortDateTime(props.banner.pendingAt ?? '', locale());
  let picker!: HTMLInputElement;

  return (
    <section data-setting-id="profileStyle.banner" class="space-y-3">
      <h3 class="text-sm font-semibold text-fg">
        {t(props.banner.bannerId ? 'settings.profileStyle.bannerOn' : 'settings.profileStyle.bannerOff')}
      </h3>
      <p class="text-xs text-fg-muted">{t('settings.profileStyle.bannerDesc')}</p>
      <Show
        when={props.banner.pendingBannerId}
        fallback={
          <Show when={props.banner.rejectedAt}>
            <div data-banner-rejected class="rounded-lg bg-red-500/10 p-3 text-sm text-danger">
              <p>{t('settings.profileStyle.rejected')}</p>
              <Show when={props.banner.rejectReason}>
                {(reason) => <p>{t('settings.profileStyle.rejectedReason', { reason: reason() })}</p>}
              </Show>
            </div>
          </Show>
        }
      >
        <div
          data-banner-pending
          class="flex items-center justify-between gap-3 rounded-lg bg-amber-500/10 p-3 text-sm"
        >
          <p>
            {t(
              props.banner.bannerId ? 'settings.profileStyle.pendingKeep' : 'settings.profileStyle.pending',
              {
                date: since(),
              },
            )}
          </p>
          <SecondaryButton disabled={busy()} onClick={() => void remove(true)}>
            {t('settings.profileStyle.withdraw')}
          </SecondaryButton>
        </div>
      </Show>
      <Show when={!props.uploadsOn}>
        <p class="text-sm text-fg-muted">{t('settings.profileStyle.uploadsOff')}</p>
      </Show>
      <Show
        when={file()}
        keyed
        fallback={
          <div class="flex flex-wrap gap-2">
            <input
              ref={picker}
              type="file"
              accept="image/*"
              class="sr-only"
              tabindex={-1}
              aria-hidden="true"
              onChange={(event) => {
                const chosen = event.currentTarget.files?.[0];
                event.currentTarget.value = '';
                if (chosen) setFile(chosen);
              }}
            />
            <Button disabled={busy() || !props.uploadsOn} onClick={() => picker.click()}>
              {t(
                props.banner.bannerId || props.banner.pendingBannerId
                  ? 'settings.profileStyle.change'
                  : 'settings.profileStyle.upload',
              )}
            </Button>
            <Show when={props.banner.bannerId}>
              <SecondaryButton danger disabled={busy()} onClick={() => void removeApproved()}>
                {t('settings.profileStyle.remove')}
              </SecondaryButton>
            </Show>
          </div>
        }
      >
        {(chosen) => (
          <BannerCropper
            file={chosen}
            busy={busy()}
            onSend={(image, crop) => void send(image, crop)}
            onCancel={() => setFile(null)}
          />
        )}
      </Show>
    </section>
  );
}
