// Asks for the age confirmation and the acceptance of the legal texts in
// force before the app opens. Both boxes start empty for every new version.
import { createEffect, createSignal, createUniqueId, on, Show } from 'solid-js';
import { useI18n } from '../../i18n/I18nProvider';
import { apiClient, ApiError } from '../api/apiClient';
import { openServicePage } from '../openServicePage';
import { Button, Checkbox, SecondaryButton } from '../uiKit';

export function LegalGate(props: {
  version: string;
  onAccepted: () => void;
  onDecline: () => void;
  onOutdated: () => void;
}) {
  const { t } = useI18n();
  const titleId = createUniqueId();
  const [ageConfirmed, setAgeConfirmed] = createSignal(false);
  const [accepted, setAccepted] = createSignal(false);
  const [saving, setSaving] = createSignal(false);
  const [error, setError] = createSignal<string | null>(null);

  createEffect(
    on(
      () => props.version,
      () => {
        setAgeConfirmed(false);
        setAccepted(false);
      },
    ),
  );

  const accept = async () => {
    setSaving(true);
    setError(null);
    try {
      await apiClient.acceptLegal(props.version);
      props.onAccepted();
    } catch (failure) {
      if (failure instanceof ApiError && failure.status === 409) {
        setError('legal.gate.stale');
        props.onOutdated();
      } else {
        setError('legal.gate.error');
      }
    } finally {
      setSaving(false);
    }
  };

  const link = (key: string, path: string) => (
    <button type="button" class="text-link underline hover:text-link" onClick={() => openServicePage(path)}>
      {t(key)}
    </button>
  );
  const acceptanceText = () =>
    t('legal.gate.acceptBefore') +
    t('login.legalTerms') +
    t('legal.gate.acceptBetween') +
    t('login.legalPrivacy') +
    t('legal.gate.acceptAfter');

  return (
    <div class="fixed inset-0 flex items-center justify-center bg-black/80 p-4 backdrop-blur-md">
      <div
        role="dialog"
        aria-modal="true"
        aria-labelledby={titleId}
        class="dark-surface w-full max-w-md rounded-xl border border-fg/10 bg-neutral-900 p-6 text-neutral-100 shadow-2xl"
      >
        <h1 id={titleId} class="text-lg font-semibold">
          {t('legal.gate.title')}
        </h1>
        <p class="mt-2 text-sm text-fg-muted">{t('legal.gate.intro')}</p>
        <div class="mt-4 flex flex-col gap-3 text-sm">
          <label class="flex items-start gap-2">
            <Checkbox
              checked={ageConfirmed()}
              onChange={() => setAgeConfirmed(!ageConfirmed())}
              label={t('legal.gate.age')}
              class="mt-0.5"
            />
            <span>{t('legal.gate.age')}</span>
          </label>
          <div class="flex items-start gap-2">
            <Checkbox
              checked={accepted()}
              onChange={() => setAccepted(!accepted())}
              label={acceptanceText()}
              class="mt-0.5"
            />
            <span>
              {t('legal.gate.acceptBefore')}
              {link('login.legalTerms', '/terms')}
              {t('legal.gate.acceptBetween')}
              {link('login.legalPrivacy', '/privacy')}
              {t('legal.gate.acceptAfter')}
            </span>
          </div>
        </div>
        <Show when={error()}>
          {(key) => (
            <p role="alert" class="mt-3 text-sm text-danger">
              {t(key())}
            </p>
          )}
        </Show>
        <div class="mt-5 flex flex-col gap-2">
          <Button disabled={!ageConfirmed() || !accepted() || saving()} onClick={() => void accept()}>
            {saving() ? t('common.saving') : t('legal.gate.accept')}
          </Button>
          <SecondaryButton disabled={saving()} onClick={() => props.onDecline()}>
            {t('legal.gate.decline')}
          </SecondaryButton>
        </div>
        <p class="mt-4 text-center text-xs text-fg-muted">
          {t('legal.gate.version', { version: props.version })}
        </p>
      </div>
    </div>
  );
}
