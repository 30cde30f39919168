import { useI18n } from '../../i18n/I18nProvider';

/** Shown between sign-in and the first access answer. */
export function CheckingAccessScreen() {
  const { t } = useI18n();
  return (
    <div class="dark-surface fixed inset-0 flex items-center justify-center bg-black text-xs text-fg-muted">
      {t('app.checkingAccess')}
    </div>
  );
}
