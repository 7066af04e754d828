#include "foundation/cregistrycontrols.h"

#include "foundation/textconversion.h"

// The catalogue is that of the whole imaging library, so most of its controls have no reader in this module.

namespace {

constexpr std::int64_t kSectionCount = 26;

struct SectionDeclaration {
    std::int32_t index;
    const wchar_t* name;
    /// In order, separated by blanks.
    const wchar_t* controls;
};

/// Controls named by a pattern and the numbers from 1, which follow a given control of their section.
struct NumberedDeclaration {
    std::int32_t section;
    const wchar_t* after;
    const wchar_t* pattern;
    int count;
};

constexpr NumberedDeclaration kTraceCategories{1, L"TraceHiddenModules", L"TraceCategories_%d", 15};

constexpr wchar_t kTransferControls[] = L"DibFromDC DibFromPtr DirectX DDraw7 D3D9 D3D10 D3D11 VYX BRV0 Linux LinuxDGA";

constexpr SectionDeclaration kSections[] = {
    {0, L"DirectX",
     L"UnderlayFormatSupported LiveUnderlayFormatSupported UseBrv0ImagingService UseBrv0MedicalService "
     L"UseBrv0DirureRAService AllocVideoSurfaceMappable UseLiveUndOnNoneBrevanVga MaxSurfaceSizeX MaxSurfaceSizeY "
     L"D3D9MaxTextureSizeX D3D9MaxTextureSizeY D3D10MaxTextureSizeX D3D10MaxTextureSizeY D3D11MaxTextureSizeX "
     L"D3D11MaxTextureSizeY Brv0Service KeepPollingOnModeChanged KeyingColorMatch DXVersionSupportedByAllAdapters "
     L"UseDirect3D9ExWhenAvailable AllowDalvoUndLargerThanResolution"},
    {1, L"Debug",
     L"Debug DebugThread DebugCounter DebugTypeWindow DebugTypeIRQ DebugTypeMutex DebugTypePseudo DebugTypeWindowed "
     L"DebugTypeWinRange DebugTypePseudoThread DebugTypeGrab DebugTypeBench DebugTypeCustom DebugUseFile "
     L"TracersType TraceModules TraceHiddenModules FlushInFileAtEachTrace TraceMaxFileSize TraceHidden "
     L"DebugWinMessageTraceLevel "
     L"DumpIdTableAtAppFree IncludeInternalObjects InitializeMemory DebugInternalError OpenMsgDrvLog "
     L"DisablePauseTraces OverwriteDebugTraceFile UseInterSystemArchitecture ForceNbCoreThreadsForMP ShowErrorCode "
     L"StopOnErrCode StopOnSub1ErrCode StopOnSub2ErrCode StopOnSub3ErrCode DumpErrorCallStack "
     L"TracePrintMaxArrayItems FirstId ShowRegControlAssert AssertIfDataIsTruncated DebugTypeOlderBoard1 "
     L"DebugTypeOlderBoard2"},
    {2, L"General",
     L"AcceleratedCalls InitKeysAlwaysEnabled GPUProcessing BufTransferWithVyx BufTransferWithBrv0 "
     L"BufTransferWithDirectX BufTransferWithDib BufTransferWithCompensation RecycleVYXIDs CopyWithBufTransfer "
     L"CopyByDriver TestReadFromVideoToOnBoard TestWriteFromOnBoardToVideo TestReadFromHostToVideo "
     L"TestWriteFromVideoToHost IgnoreMustSpecifiedFormat UseMMX UseSSE UseSSE2 UseSSE3 UseSSE4 UseAVX UseAVX2 "
     L"ReadWriteVideoCapsDefaultValue UseInteractiveDialogs PPCSupportsDisplay FullErrorReporting "
     L"ForceHighBitClusterNode DxVersion SafeFloatingPointControl UseDirectXHostAddress "
     L"RelativeAngleAlwaysCCWInImage MeasScoreBackwardCompatibilityDeprecationReport "
     L"ModUseDeprecatedSolveAmbiguitiesFunction ShowOldPrintMessageTitle ModUseDeprecatedStatFp "
     L"RemoteFilesTransferTimeout RemoteFilesTransferVerbose DisableDrawMissingGlyph DoCheckFontMatch ScanAllFonts "
     L"TolerateBadEncoding VYXIDTableSize AsciiGraTextUsingISOLatin1 FixNPMErrorsWhenFounds StopOnMismatch "
     L"EnableGlobalSequenceLock SeparateKernelIfPossible AVX2ConvolveU8ByS8InS16IsAvailable "
     L"AVX2ConvolveS8ByU8InS16IsAvailable AVX2ConvolveS16ByS16InS16IsAvailable AVX2ConvolveU16ByU16InU16IsAvailable "
     L"AVX2ConvolveS16ByS16InS32IsAvailable AVX2ConvolveU16ByU16InU32IsAvailable "
     L"AVX2ConvolveU16ByS16InS32IsAvailable AVX2ConvolveS32ByS32InS32IsAvailable "
     L"AVX2ConvolveF32ByF32InF32IsAvailable AVX2ConvolveF64ByF64InF64IsAvailable "
     L"AVX2ConvolveF64ByF64InF64UseLineBuffer AVX2Predefined3x3IsAvailable ForceDefaultControlFlag AllowFineTuning "
     L"PreprocessingIterations Convolve3d_HT_Mask Convolve3d_SSE2_Mask Convolve3d_AVX2_Mask "
     L"RemoveSaturationFlagIfPossible EnableVimArithCallForwarding UsePrecomputedValuesInGenWarpLut "
     L"UseLineBufferForExpAndLog AllLocatePeakResultsAcceptFixedPoint AllowThresholdImageWithInOutRange "
     L"NonPagedMemoryFrontier RunningOnVirtualBox RunningOnVMWare LegacyCompensation DefaultClusterNode "
     L"LibTiffEnabled UseLibTiffRGBA PNGStripAlphaChannel PNGAllow_2_4_Depth PNGAllowBackgound PNGDefaultBackground "
     L"SupportsFlipBuffers UseLegacyRawFormat EnableJPEGFileOnlySupport SkipExtraCheck FileBasedGrab "
     L"InitialSleepTime XmlValidationType UseOldMessabeBoxOption Launcher1 Launcher2 Launcher3"},
    {3, L"Display",
     L"ShowDisplayModuleOnError DefaultStateMachineType NoDib NoBrv0 ForceAsynchBrv0Transfer UseTryCatchExceptions "
     L"UseKeyboardOnUserWindow UseDrawDib UseSurfaceLutInNoTearing Default8Bits3BandsDispBufferFormat "
     L"UseHostOverlay UseUserBufferForUnderlay UseUserBufferForDDrawUnderlay SafeModeEnabled "
     L"UseCreateOverUserBuffer UseFlickerFreeBuffer UseConvertToColorDIB UseSoftwareComposition UseHostEntryBuffer "
     L"UseUnderlay UseUnderlayWithNearestNeighbor UseDDrawUnderlaySurface DDraw7UseVideoMemoryBuffer "
     L"D3D9UseVideoMemoryBuffer D3D10UseVideoMemoryBuffer D3D11UseVideoMemoryBuffer D3D10GPUSupport D3D11GPUSupport "
     L"UseVideoMemoryBuffer ForceHostSchemeForHostUB ForceHostSchemeForHostUBOnDirureRA UseDoubleBufferingScheme "
     L"UseUnderlayInTwoScreenMode UseDDrawUnderlayInTwoScreenMode SelectUserBufferDirectlyOnDisplay UseMegaBuffer "
     L"UseDisplaySizeBuffer KeepPollingOnPrimaryFailed UseDeepColorScheme MegaBufferLowLimit MegaBufferLowLimitX "
     L"SurviveDXObjectAllocFailure UsePrimarySurface FindPciVideoDevice ReadVideoDeviceFromRegistry "
     L"DisableDeviceCheck DisableDeviceLost DisableConfigChange DisableCooperativeLevel DeviceLostThreadPriority "
     L"DeviceLostThreadSleepTime CheckDeviceLostThreadPriority CheckDeviceLostThreadSleepTime DescriptorLock "
     L"DisplayUsage HookOnDeviceLosing ConfigChangeThreadPriority OverlayLutIn8BitWithUnd DisableDirectxObjectMask "
     L"ClearAllAllocatedBuffer AllowNoTearingIfCantGrabInVideo AllocInternalBuffersOnDefaultHost UseYCbCrHD "
     L"UseYCbCrSD FreeLibraryOnAppFree TransparentColor KeyingMode ViewMode ViewModeBitShift WindowRange "
     L"DHTransferSynchFlag PreferColorDisplayResolution GDIOverlay UseLiveUnderlay UseLiveDDrawUnderlay "
     L"DefaultDisplayFormat LockUnlockUnliveDDrawUnderlay DefaultMegaDisplaySizeX DefaultMegaDisplaySizeY "
     L"UpdateOnOverlayModified Update OverlayShow Overlay UpdateThreadPriority ForceDisplayResolution "
     L"UpdateRateDivider UpdateRate CheckDatabaseCRC StopUpdate SmoothTransition RecycleOldData "
     L"D3D9PrioritizeHostTransfer D3D10PrioritizeHostTransfer D3D11PrioritizeHostTransfer "
     L"UpdateTransferAsynchronous UseFillDisplayMode UseNearestNeighborInterpolationMode UseFastInterpolationMode "
     L"DebugBackColor AllowMultipleDispSelectWindows InitialWindowPositionX InitialWindowPositionY "
     L"ShowDisplayWindow WindowRespondToKeyboard WindowRespondToMouse UseMouseForPan UseMouseForZoom "
     L"HandleSetCursorOnUserWindow UseUnifiedZoom PreciseZoomIncrement ZoomIncrementValue ExclusiveRestrictCursor "
     L"UseOldVYXWindowBehavior UseBoundingRectForPanLimits UseBoundingRectAsBufferRect UseWindowZoom "
     L"UseWindowScrollBars UseWindowTitleBar UseWindowMenuBar UseMaximizedMode CenterImageOnMaximized "
     L"DefaultImplementation MinimumZoomFactor MaximumZoomFactor SurfaceLutFlag PropagateMinMaxForHostUserBufferRes "
     L"InitialWindowSizeX InitialWindowSizeY AdjustWindowSizeToPixel DefaultVga UpdateOnErasebkgndMessage "
     L"InvalidateRegionAfterUserRepaint HandleMessages UseRegistryForPCIAccess ResetCrtcsAfterDeviceDetection "
     L"HookCounterLimit UpdateTransferMethod DDrawAccelerationLevel D3D9AccelerationLevel D3D10AccelerationLevel "
     L"D3D11AccelerationLevel LinuxVideoAccelerationLevel SkipUpdateOnErrorPendingForUserTraceLevel "
     L"UseAsynchronousUpdates UpdateOnBothMessages UpdateOnBothMessagesDuringPaint DosBoxMustBeOnTopOnInit "
     L"VyxWindowSizeLimitedToBufferSize FillColor ROISupport ContextualMenuEnabled ContextualMenuInternal "
     L"TaskbarButton TaskbarButtonOnFullScreen ExtendedWindowStyle BDTransferTypeExtraParam "
     L"BDTransferInterpolationMode D3DNoTearing D3DNoTearingAdvanced NoTearing NoTearingMode NoTearingSkipMode "
     L"DDrawUnderlaySkipMode CenterDisplay DebugColor VideoDeviceLost ROIMustBeResetOnDefine AuxComplexBufferDepth "
     L"ShowSchemeOnTitleBar FastSelect AutoIncrementWindowPosition WindowAnnotations "
     L"RemoveFlickerOnWinDesktopGadget InitAuxiliaryDisplay DisplaySizedBufferIncrement UseGDIToApplyLut "
     L"PropagateCalibrationToOverlay PEncWaitField PEncWaitLowLimit PEncWaitHighLimit DDrawSurfaceAddressMayChange "
     L"CanAllocNonPagedInVideoMemory AddDXAttribToHostMemoryBuffer UseGPUSystem UseGPUBufTransfer "
     L"UseGPUBufClearBGR32 UseGPUBufCopyBGR32ToBGR32 UseGPUComposition UseGPUBufTransferBitShift UseGPUMono8Format "
     L"UseGPUMono16Format UseGPUD3D9NoTearing D3D10UseGPUSystem D3D10UseGPUBufCopyBGR32ToBGR32 "
     L"D3D10UseGPUBufTransferBitShift D3D10UseGPUMono8Format D3D10UseGPUMono16Format D3D11UseGPUSystem "
     L"D3D11UseGPUBufCopyBGR32ToBGR32 D3D11UseGPUBufTransferBitShift D3D11UseGPUMono8Format D3D11UseGPUMono16Format "
     L"ClearDescriptorOnResetCRTC UseSizeXForDescriptorPitch UseCascadeForMoving EnableOverlayVideoSchemesIn16bits "
     L"DirureRAUseRealDXFormatWithoutGPU AllowDisplayLutNotOnDisplaySystem AllowGraMessageWithNoUpdate "
     L"DebugGraphicList WaitForDeviceToBeRestore SetGPUAccessOnlyForGPUBuffer CheckCooperativeLevelTimeout "
     L"CheckCooperativeLevelInterval WriteCombining BrevanWriteCombining SkipErasebkgndOnSetScheme "
     L"FastUnderlaySwitch NonBrevanUseMono8Vid NonBrevanUseUnderlay EnableExclusiveMode UseExclusiveOnLastMonitor "
     L"RemoveTaskBar RestoreTaskBar ForcePanToCenter DesktopEnabledOnDevice0 DesktopEnabledOnDevice1 "
     L"DesktopEnabledOnDevice2 DesktopEnabledOnDevice3 DesktopEnabledOnDevice4 DesktopEnabledOnDevice5 "
     L"DesktopEnabledOnDevice6 DesktopEnabledOnDevice7 DesktopEnabledOnDevice8 DesktopEnabledOnDevice9 "
     L"UseExclusiveAsAuxiliary DoControlDisplaceWindows DX7Support ShowUpdateRate ShowZoomFactor ShowDisplayCounter "
     L"UseMPForTransfers UseDXFullScreenForNoTearingExclusive UseDXFullScreenForExclusiveDisplay "
     L"DirureRAUseDXFullScreenForExclusiveDisplay AllowHWNDFromAnotherProcess MultiMonitorsDibStretchPatch "
     L"VYXConfigNoTearingKey UseDDrawUnderlay WinCEInteractiveDesktop OtherBoard1 OtherBoard2 OtherBoard3 "
     L"OtherBoard4 OtherBoard5 OtherBoard6"},
    {4, L"GPU",
     L"Processing FpuPreserve VertexProcessing ForceGDIPresent D3DDeviceType ShaderCompilationErrors "
     L"ForceCompileProblematicShaders UseDispControlLockUnlock D3D9PresentDoNotWait EnableGPUOnlyDevice"},
    {5, L"TransferHostHost", kTransferControls},
    {6, L"TransferHostVideo", kTransferControls},
    {7, L"TransferVideoHost", kTransferControls},
    {8, L"TransferVideoVideo", kTransferControls},
    {9, L"1394",
     L"SlowCamPresent WriteParametersInBlock AccessDelay ReadBackEnable ReadBackDelay ClientBusResetThrPrio "
     L"CameraDetectBusResetThrPrio CounterBusResetThrPrio ClientHooksThrPrio PseudoContGrabThrPrio MasterThrPrio "
     L"SlaveThrPrio DoBaseRegisterDump BehavesLikeNewSony SkipCameraReset ReadWriteOutput UseLinearLinkListBuffer "
     L"DirectlyAttachUserBuffer BigEndian16bitGrab Camera1394bMode OpenMsgDrvLog ResetCameraAfterDisablingTrigger "
     L"UpdateCameraListOnBusReset"},
    {10, L"TransferRemoteHostRemoteHost", L"DibFromDC DibFromPtr DirectX DDraw7 D3D9 D3D10 D3D11 VYX BRV0 Linux"},
    {11, L"GrabC",
     L"GrabContinuousError ErrorColor SkipLoadingVyxgrabc ForwardGrabCallIfLoadFailed DrawPatternInPseudoGrabBuffer "
     L"EnhanceGrabBufferToBRV0"},
    {12, L"Linux",
     L"NoVyxXvAdaptor NoVyxXorgExtension NoXVideo NoXSHM UseXRender UseXVideoOverlayAdaptor UseXVideoBlitterAdaptor "
     L"UseXVideoTextureAdaptor UseXVideoHQAdaptor X11DisplayNumber X11ScreenNumber AllowXVideoInXinerama DebugCURL "
     L"XorgAccelerationStatus XorgExtentionInstaller UseXvMono8 ForceUseXvOverlayFormat UseTerminalForSudoCommand "
     L"AllowMouseRestrictionWithVyxExtension UseDefaultMouseRestriction EnableSharedPixmap ShowOnlySupportedModes "
     L"DoNotPaintWithXUserDisplay EnableThreadPriority TimeCriticalThreadPriorityIncrement UseXInput EventQueueSize "
     L"CheckXLibQueue"},
    {13, L"InteractiveUtility", L"ColorAnalysisShowCIELABMatcher"},
    {14, L"DistributedVYX",
     L"IOCompletionThreadPoolCount IOCompletionOverlappedAllocStep HookThreadCount HookThreadAllocStep "
     L"TemporaryFileCreationRetryCount UnknownSizeOutParameterBlockSize ServiceStatusReportInterval "
     L"ServiceMaxWaitForStatusReport MaxSlaveEndWaitTime WatchdogKickInterval WatchdogResetCheck "
     L"WatchdogAllowedMissedKickCount OpenPipeTimeout SlaveListeningPortFirst SlaveListeningPortLast "
     L"ServerListeningPort ServerPassKey DisableMono8DisplayOptimization LoadSlaveInMaster "
     L"HookThreadMaxAvailableCount HookThreadMaxTotalCount ForceAsynchronousModeOnDisplay ConnectionWatchdogDelay "
     L"ForceCompressionTypeOnDisplay HookThreadAvailabilityTimeout ConnectionTestInterval SuspendConnectionTimeout "
     L"DefaultConnectionPort MasterListeningPortFirst MasterListeningPortLast FirewallConfigured "
     L"FirewallConfiguredWithPorts StopWaitTimeout LimitSocketInitializationType CleanupTimeout "
     L"UseAsynchronousTransferIfSupported MaxSuccessiveSpawnedServerFail DefaultDisplayMode ForcedAddressLookupUse "
     L"IPMaximumPacketSize IPRetryCount IPRetryInterval PCIeMaximumPacketSize SHMMaximumPacketSize "
     L"ForceAsymmetricConnectionConfiguration TCPReceiveBufferSize TCPSendBufferSize DVYXProtocol SupportDVYXC "
     L"TCPReuseAddress TCPConnectTimeout PCIeConnectTimeout SHMConnectTimeout IncompatibleClientServerMask "
     L"AttachDebuggerPopup MonitoringServerDefaultPort MaxNodeNumber ShowPipeFail"},
    {15, L"MP",
     L"SetNbCores ForceMPDisabled TrivialInitialization UseMP UseMPInternalForced MaxNbCoresPerThread "
     L"MaxNbCoresPerThreadCopy ForceOneCorePerThread EnableActiveUserThread SpinLoopCount ProcessingPriority "
     L"CoreSharing ThresholdsControlValue BufferSizeRestriction CoreParkingControl CoreThrottlingControl "
     L"DisablePowerProfile"},
    {17, L"Driver",
     L"DumpDriverLogsOnError ForceDirureRAActivation GigEVisionPacketSize GigEVisionSocketBufferSize "
     L"GigEVisionHeartBeatTimeout GigEVisionMultiPackets GigEVisionIgnoreDebugger RegisterPowerRequest "
     L"CheckDriverAndDLLVersion EnableFirmwareUpdateProgressGraphic EnableFirmwareUpdateProgressText"},
    {18, L"Monitor",
     L"StatusReportInterval StatusReportWait CleanupTimeout WatchdogResetCheck WatchdogAllowedMissedKicks "
     L"DebuggerPopup"},
    {19, L"AutoUpdate",
     L"AutoUpdateResume AutoUpdateDebug AutoUpdateDownloadTimeout AutoUpdateFullLog AutoUpdateFtpResponseTimeout "
     L"AutoUpdateReportIniError UseAutoUpdateWebTest AutoUpdateCheckTimeOut AutoUpdateConnectionTimeOut "
     L"AutoUpdateBootWait AutoUpdateTimeOut AutoUpdateMaxCheckTimeOut UseAutoUpdateIniTest VerifyPartFile"},
    {20, L"VYXConfig",
     L"DVYXMonitoringSupport VYXConfigVerbose VyxConfigAdvanced VyxConfigInternal NonPagedMemoryThreshold "
     L"DVYXServerShowConsole DVYXServerClusterType BrvDmaMemoryCheckerWaitTime ProcessWaitTime "
     L"FixNPMErrorsWhenFounds InternalMode RememberVyxConfigDisposition ForceUseOfCmdLine EnableVyxConfigMinSize "
     L"UseOldCmdLine LogCmdLine ShowBufferDefault HideSDCFSettings ShowBoard1Temperature Board1TemperatureInterval "
     L"ShowBoard2Temperature Board2TemperatureInterval ShowBoard3Temperature Board3TemperatureInterval "
     L"ShowBoard4Temperature Board4TemperatureInterval ShowBoard5Temperature Board5TemperatureInterval "
     L"ShowBoard6Temperature Board6TemperatureInterval"},
    {21, L"VYXDig", L"MaxNbFrameBuffers DecompressAtLoad WindowsTimePeriod MaxNumberOfDigitizer MaxMemoryPercent"},
    {23, L"DirectShow", L"DisableVYXError"},
    {24, L"VYXWeb",
     L"WebSocketServerDefaultPort EnableLog LogLevel MaxClients MaxPendingRequests MaxFramesPerSecond MaxWaitCount "
     L"MaxLossLessQueue WaitInLossLessMode StartStopTimeout"},
    {25, L"Tool", L"Tool1 Tool2 Tool3"},
};

} // namespace

void CRegistryControls::DeclareAll() {
    sections_.SetSize(kSectionCount);
    for (const SectionDeclaration& section : kSections) {
        std::vector<std::wstring> names = SplitWString(section.controls, L" ");
        sections_[section.index].name = section.name;
        sections_[section.index].controls.Reserve(std::ssize(names));
        for (const std::wstring& name : names) {
            AddControl(section.index, name);
            if (section.index == kTraceCategories.section && name == kTraceCategories.after) {
                for (int number = 1; number <= kTraceCategories.count; ++number)
                    AddControl(section.index, CVYXString(kTraceCategories.pattern, number).c_str());
            }
        }
    }
}
